// --format timeline: one JSON line for every time that a record holds, found
// wherever it stands, named by where it stands.
#include "recordformatlines.h"

using namespace recordfields;

namespace {

// The name of a time by the end of its JSON pointer ("*": any index); the
// first that matches. The texts are held in the row: no pointers to relocate
// when the program starts.
struct TimeName {
    char pattern[32];
    char name[28];
};
constexpr TimeName TimeNames[] = {
    {"header/creation_time", "Target Created"},
    {"header/write_time", "Target Modified"},
    {"header/access_time", "Target Accessed"},
    {"file_system/modified", "Link File Modified"},
    {"file_system/changed", "Link File Changed"},
    {"file_system/accessed", "Link File Accessed"},
    {"file_system/born", "Link File Born"},
    {"extra_data/*/time", "Tracker Droid Created"},
    {"entries/*/droid_time", "Tracker Droid Created"},
    {"dest_list/entries/*/last_used", "DestList Last Used"},
    {"items/*/modified", "Shell Item Modified"},
    {"items/*/created", "Shell Item Created"},
    {"items/*/accessed", "Shell Item Accessed"},
    {"items/*/extension_times/*", "Shell Item Extension Time"},
};

// A property's value is named by the property: its canonical name, else its
// name in the store, else its key as "{format ID} id".
std::string PropertyName(const Place& place)
{
    const std::vector<Step>& steps = place.steps;
    const Value* property = steps.back().container;
    if (const std::string_view name = Text(Member(property, "key_name")); !name.empty())
        return std::string(name);
    if (const std::string_view name = Text(Member(property, "name")); !name.empty())
        return std::string(name);
    const Value* storage = steps.size() >= 3 ? steps[steps.size() - 3].container : nullptr;
    return std::string(Text(Member(storage, "format_id"))) + ' ' + ScalarText(Member(property, "id"));
}

// What a time is; a time that no pattern knows is named by its nearest key.
std::string TimeDescription(const Place& place)
{
    for (const TimeName& known : TimeNames)
        if (place.EndsWith(known.pattern))
            return std::string(known.name);
    if (place.EndsWith("properties/*/value"))
        return PropertyName(place);
    for (auto step = place.steps.rbegin(); step != place.steps.rend(); ++step)
        if (!step->container->IsArray())
            return std::string(step->key);
    return {};
}

// "<path>: <target path> <arguments>" of the link that holds the time, or the
// path alone when no link holds it or the link names nothing.
std::string Message(const Value& record, const Place& place)
{
    std::string message(Text(Member(&record, "path")));
    const Value* link = place.EnclosingLink();
    const std::string target = link ? TargetText(*link) : std::string();
    if (!target.empty())
        message += ": " + target;
    return message;
}

void AppendKey(std::string& out, std::string_view key)
{
    out += ",\"";
    out += key;
    out += "\":";
}

}  // namespace

void AppendTimelineEvents(const Value& record, std::string& out)
{
    ForEachObject(record, [&](const Place& place, const Value& value) {
        if (place.steps.empty())
            return;
        const std::optional<UtcTime> utc = ReadUtcTime(&value);
        const std::optional<std::string_view> local = utc ? std::nullopt : ReadLocalTime(&value);
        if (!utc && !local)
            return;
        out += "{\"datetime\":";
        AppendJsonString(out, utc ? utc->utc : *local);
        AppendKey(out, "timestamp_desc");
        AppendJsonString(out, TimeDescription(place));
        AppendKey(out, "message");
        AppendJsonString(out, Message(record, place));
        AppendKey(out, "path");
        AppendJsonString(out, Text(Member(&record, "path")));
        AppendKey(out, "field");
        AppendJsonString(out, place.Pointer());
        AppendKey(out, "filetime");
        if (utc)
            AppendJsonString(out, std::to_string(utc->ticks));
        else
            out += "null,\"zone\":\"local\"";
        out += "}\n";
    });
}
