/*
 * Reads values out of a parsed record so that a missing, null or wrongly typed one comes back as
 * null, empty, zero or nothing, and lookups can be chained and tested once at the end. Member and
 * Text carry the time, target and link checks. Place turns the steps pushed by the ForEachObject
 * walk into a pointer, a pattern match or the link around a value. Returned views and pointers
 * borrow from the rapidjson document, which must outlive them.
 */
#include "recordfields.h"

#include <charconv>

#include "text/digits.h"
#include "text/unicode.h"

namespace recordfields {

namespace {

// FILETIME ticks (100 ns since 1601) at 1970-01-01.
constexpr std::uint64_t UnixEpochTicks = 116444736000000000ull;
constexpr std::uint64_t TicksPerSecond = 10000000;

// An integer is taken as it is; a string must be decimal digits from end to end, so "12a", "-1",
// an empty string or a number past 64 bits gives nothing.
std::optional<std::uint64_t> Ticks(const Value* value)
{
    if (!value)
        return std::nullopt;
    if (value->IsUint64())
        return value->GetUint64();
    const std::string_view text = Text(value);
    std::uint64_t ticks;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return ticks;
}

}  // namespace

const Value* Member(const Value* value, std::string_view key)
{
    if (!value || !value->IsObject())
        return nullptr;
    const auto found = value->FindMember(Value(rapidjson::StringRef(key.data(), key.size())));
    if (found == value->MemberEnd() || found->value.IsNull())
        return nullptr;
    return &found->value;
}

const Value* Members(const Value* value, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys)
        value = Member(value, key);
    return value;
}

std::string_view Text(const Value* value)
{
    return value && value->IsString() ? std::string_view(value->GetString(), value->GetStringLength())
                                      : std::string_view();
}

std::string ScalarText(const Value* value)
{
    if (!value)
        return {};
    if (value->IsString())
        return std::string(Text(value));
    if (value->IsBool())
        return value->GetBool() ? "true" : "false";
    // Unsigned comes first so that integers above the signed 64-bit maximum still print; negative
    // ones reach the next test, and a fractional number falls through to empty.
    if (value->IsUint64())
        return std::to_string(value->GetUint64());
    if (value->IsInt64())
        return std::to_string(value->GetInt64());
    return {};
}

std::optional<UtcTime> ReadUtcTime(const Value* value)
{
    const std::string_view utc = Text(Member(value, "utc"));
    const std::optional<std::uint64_t> ticks = Ticks(Member(value, "filetime"));
    if (utc.empty() || !ticks)
        return std::nullopt;
    return UtcTime{utc, *ticks};
}

std::optional<std::string_view> ReadLocalTime(const Value* value)
{
    const Value* local = Member(value, "local");
    // An object with anything beside local is not taken for a local time. A non-null local proves
    // that value is an object, which MemberCount requires.
    if (!local || !local->IsString() || value->MemberCount() != 1)
        return std::nullopt;
    return Text(local);
}

std::int64_t UnixSeconds(const Value* time)
{
    const std::optional<UtcTime> utc = ReadUtcTime(time);
    // The ticks are unsigned, so subtracting from a time before 1970 would wrap to a huge number.
    // 116444736010000000 ticks leave 10000000, which is second 1.
    if (!utc || utc->ticks < UnixEpochTicks)
        return 0;
    return static_cast<std::int64_t>((utc->ticks - UnixEpochTicks) / TicksPerSecond);
}

bool IsLinkRecord(const Value& value)
{
    // A header of JSON null still counts, as HasMember looks only for the key, but a null target
    // does not.
    return value.IsObject() && value.HasMember("header") && Member(&value, "target");
}

std::string TargetText(const Value& link)
{
    const Value* target = Member(&link, "target");
    std::string text(Text(Member(target, "path")));
    const std::string_view arguments = Text(Member(target, "arguments"));
    if (!arguments.empty()) {
        text += ' ';
        text += arguments;
    }
    return text;
}

std::string Joined(const Value* strings, std::string_view separator)
{
    std::string text;
    if (!strings || !strings->IsArray())
        return text;
    for (const Value& value : strings->GetArray()) {
        if (!text.empty())
            text += separator;
        text += ScalarText(&value);
    }
    return text;
}

std::string Place::Pointer() const
{
    std::string pointer;
    for (const Step& step : steps) {
        pointer += '/';
        if (step.container->IsArray()) {
            pointer += std::to_string(step.index);
            continue;
        }
        // JSON pointers reserve ~ and /, so the key a/b~c is written a~1b~0c.
        for (char c : step.key) {
            if (c == '~')
                pointer += "~0";
            else if (c == '/')
                pointer += "~1";
            else
                pointer += c;
        }
    }
    return pointer;
}

bool Place::EndsWith(std::string_view pattern) const
{
    auto step = steps.rbegin();
    while (!pattern.empty()) {
        const std::size_t slash = pattern.rfind('/');
        const std::string_view segment = slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
        pattern = slash == std::string_view::npos ? std::string_view() : pattern.substr(0, slash);
        if (step == steps.rend())
            return false;
        const bool matches = step->container->IsArray() ? segment == "*" : segment == step->key;
        if (!matches)
            return false;
        ++step;
    }
    return true;
}

const Value* Place::EnclosingLink() const
{
    // Steps hold only containers, so the value itself is not tested; going backwards finds the
    // nearest link first.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        const Value& container = *step->container;
        if (IsLinkRecord(container))
            return &container;
        // Covers a value that stands beside the link, such as last_used in an entry.
        const Value* link = Member(&container, "link");
        if (link && IsLinkRecord(*link))
            return link;
    }
    return nullptr;
}

void AppendJsonString(std::string& out, std::string_view text)
{
    // Writes one UTF-16 unit as four hex digits; the top digit is not masked, so the unit must not
    // exceed 0xFFFF.
    auto escape = [&](char32_t unit) {
        const char sequence[] = {'\\',
                                 'u',
                                 LowerHexDigits[unit >> 12],
                                 LowerHexDigits[unit >> 8 & 0xF],
                                 LowerHexDigits[unit >> 4 & 0xF],
                                 LowerHexDigits[unit & 0xF]};
        out.append(sequence, sizeof sequence);
    };
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint;
        at += DecodeUtf8(text.data() + at, text.size() - at, codePoint);
        if (codePoint == u'"' || codePoint == u'\\') {
            out += '\\';
            out += static_cast<char>(codePoint);
        } else if (codePoint >= 0x20 && codePoint < 0x7F) {
            out += static_cast<char>(codePoint);
        } else {
            WCHAR units[2];
            const int count = EncodeUtf16(codePoint, units);
            for (int unit = 0; unit < count; ++unit)
                escape(units[unit]);
        }
    }
    out += '"';
}

}  // namespace recordfields
