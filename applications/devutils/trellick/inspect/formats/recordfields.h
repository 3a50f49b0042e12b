// An Inspect record read back from its JSON text, for the output formats made
// from it: members by key, times, the link's target, and a walk over every
// object with the JSON pointer of where it stands.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recordfields {

using Value = rapidjson::Value;

// The member `key` of an object; null when `value` is null, no object or has
// no such member, or when the member is JSON null.
const Value* Member(const Value* value, std::string_view key);

// Member after member: Members(record, {"link_info", "volume", "serial"}).
const Value* Members(const Value* value, std::initializer_list<std::string_view> keys);

// A string's text; empty for anything else.
std::string_view Text(const Value* value);

// A string as it stands, an integer in decimal, a boolean as true or false;
// empty for null and for anything else.
std::string ScalarText(const Value* value);

// A time object {utc, filetime}: its UTC text and its ticks, or nothing when
// `value` is none or its utc is null (zero, or past what the text can show).
// The filetime is a decimal string or, in older records, an integer.
struct UtcTime {
    std::string_view utc;  // 2015-12-04T19:46:21.7640604Z
    std::uint64_t ticks;
};
std::optional<UtcTime> ReadUtcTime(const Value* value);

// A DOS date-time object {local}: its text, or nothing when it is null.
std::optional<std::string_view> ReadLocalTime(const Value* value);

// Seconds since 1970 of a time object; 0 for no time and for one before 1970.
std::int64_t UnixSeconds(const Value* time);

// A link record: an object with a header and a target (an embedded link of a
// jump list is one too).
bool IsLinkRecord(const Value& value);

// "<target path> <arguments>" of a link record, without the space when the
// arguments are empty.
std::string TargetText(const Value& link);

// The strings of an array joined by `separator` (link flag names, finding
// codes, ...); empty for anything but an array.
std::string Joined(const Value* strings, std::string_view separator);

// Where the walk stands: each step is the container left behind and the key
// or index taken in it.
struct Step {
    const Value* container;
    std::string_view key;       // when the container is an object
    rapidjson::SizeType index;  // when it is an array
};

struct Place {
    // The JSON pointer of the value: "/header/creation_time".
    std::string Pointer() const;
    // Whether the pointer ends with `pattern`'s segments, "*" standing for any
    // array index: "extra_data/*/time".
    bool EndsWith(std::string_view pattern) const;
    // The innermost link record that holds the value: an object on the way
    // that is one, or whose member "link" is one (a jump list's entry).
    const Value* EnclosingLink() const;

    std::vector<Step> steps;
};

// Calls visit(place, object) for every object of the record, the record first,
// in document order.
template <class Visit>
void ForEachObject(const Value& value, Place& place, Visit&& visit)
{
    if (value.IsObject()) {
        visit(place, value);
        for (const auto& member : value.GetObject()) {
            place.steps.push_back({&value, {member.name.GetString(), member.name.GetStringLength()}, 0});
            ForEachObject(member.value, place, visit);
            place.steps.pop_back();
        }
    } else if (value.IsArray()) {
        for (rapidjson::SizeType index = 0; index < value.Size(); ++index) {
            place.steps.push_back({&value, {}, index});
            ForEachObject(value[index], place, visit);
            place.steps.pop_back();
        }
    }
}

template <class Visit>
void ForEachObject(const Value& record, Visit&& visit)
{
    Place place;
    ForEachObject(record, place, visit);
}

// A JSON string of `text` (UTF-8) written as the records write theirs: ASCII
// only, every character past ASCII, every control and DEL as a \u escape.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace recordfields
