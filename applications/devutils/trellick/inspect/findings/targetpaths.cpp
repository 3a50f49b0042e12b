#include "targetpaths.h"

#include <array>

#include "foldedtext.h"

namespace {

constexpr char16_t Separator = u'\\';

// A variable whose value has a fixed shape, and the paths it stands for, each
// under any drive ("X:" here).
struct FixedVariable {
    std::u16string_view name;
    std::array<std::u16string_view, 2> values;
};

constexpr FixedVariable FixedVariables[] = {
    {u"SystemRoot", {u"X:\\Windows", u"X:\\WINNT"}},
    {u"windir", {u"X:\\Windows", u"X:\\WINNT"}},
    {u"SystemDrive", {u"X:", {}}},
    {u"ProgramFiles", {u"X:\\Program Files", u"X:\\Program Files (x86)"}},
    // On 32-bit Windows the folder of 32-bit programs is "Program Files" itself.
    {u"ProgramFiles(x86)", {u"X:\\Program Files (x86)", u"X:\\Program Files"}},
    {u"CommonProgramFiles", {u"X:\\Program Files\\Common Files", u"X:\\Program Files (x86)\\Common Files"}},
    {u"ProgramData", {u"X:\\ProgramData", {}}},
};

// One reading of a path: its components, the first of which stands for any
// drive when `anyDrive` is set.
struct Reading {
    bool anyDrive = false;
    ComponentPath components;
};

bool IsDrive(std::u16string_view name)
{
    return name.size() == 2 && name[1] == u':' &&
           ((name[0] >= u'A' && name[0] <= u'Z') || (name[0] >= u'a' && name[0] <= u'z'));
}

// "%NAME%" with at least one character between the signs; a lone '%' (a
// folder named "100%") and "%%" are no variable.
bool HoldsVariable(std::u16string_view name)
{
    for (std::size_t open = name.find(u'%'); open != std::u16string_view::npos;) {
        const std::size_t close = name.find(u'%', open + 1);
        if (close == std::u16string_view::npos)
            return false;
        if (close > open + 1)
            return true;
        open = name.find(u'%', close + 1);
    }
    return false;
}

bool SameComponent(const PathComponent& first, const PathComponent& second)
{
    return SameTextIgnoringCase(first.name, second.name) ||
           (!first.alias.empty() && SameTextIgnoringCase(first.alias, second.name)) ||
           (!second.alias.empty() && SameTextIgnoringCase(first.name, second.alias));
}

bool StartsWith(const ComponentPath& path, const ComponentPath& prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!SameComponent(path[i], prefix[i]))
            return false;
    return true;
}

// The path under the mapped device in place of the share.
ComponentPath UnderDevice(const ComponentPath& path, const std::optional<MappedShare>& mapping)
{
    if (!mapping || mapping->share.empty() || !IsDrive(mapping->device))
        return path;
    const ComponentPath share = ComponentsOf(mapping->share);
    if (!StartsWith(path, share))
        return path;
    ComponentPath mapped = ComponentsOf(mapping->device);
    mapped.insert(mapped.end(), path.begin() + static_cast<std::ptrdiff_t>(share.size()), path.end());
    return mapped;
}

// The readings of a path that is compared, none for one that is not.
std::vector<Reading> ReadingsOf(const ComponentPath& path)
{
    if (path.empty())
        return {};
    const std::u16string_view first = path.front().name;
    const FixedVariable* variable = nullptr;
    if (first.size() > 2 && first.front() == u'%' && first.back() == u'%')
        for (const FixedVariable& candidate : FixedVariables)
            if (SameTextIgnoringCase(first.substr(1, first.size() - 2), candidate.name))
                variable = &candidate;
    for (std::size_t i = variable ? 1 : 0; i < path.size(); ++i)
        if (HoldsVariable(path[i].name))
            return {};
    if (!variable) {
        const bool unc = path.size() >= 3 && path[0].name.empty() && path[1].name.empty() && !path[2].name.empty();
        if (!IsDrive(first) && !unc)
            return {};
        return {Reading{false, path}};
    }
    std::vector<Reading> readings;
    for (std::u16string_view value : variable->values) {
        if (value.empty())
            continue;
        Reading reading{true, ComponentsOf(value)};
        reading.components.insert(reading.components.end(), path.begin() + 1, path.end());
        readings.push_back(std::move(reading));
    }
    return readings;
}

// Whether `path` begins with the components of `prefix`; a first component
// that stands for any drive matches a drive.
bool ReadingStartsWith(const Reading& path, const Reading& prefix)
{
    if (prefix.components.size() > path.components.size())
        return false;
    for (std::size_t i = 0; i < prefix.components.size(); ++i) {
        const bool pathAny = i == 0 && path.anyDrive;
        const bool prefixAny = i == 0 && prefix.anyDrive;
        if (pathAny || prefixAny) {
            if (!(pathAny || IsDrive(path.components[i].name)) || !(prefixAny || IsDrive(prefix.components[i].name)))
                return false;
        } else if (!SameComponent(path.components[i], prefix.components[i])) {
            return false;
        }
    }
    return true;
}

bool SameReading(const Reading& first, const Reading& second)
{
    return first.components.size() == second.components.size() && ReadingStartsWith(first, second);
}

}  // namespace

std::u16string NormalisedPath(std::u16string_view path)
{
    std::u16string text(path);
    for (char16_t& c : text)
        if (c == u'/')
            c = Separator;
    for (std::u16string_view device : {u"\\\\?\\UNC\\", u"\\\\.\\UNC\\"})
        if (StartsWithIgnoringCase(text, device))
            text.replace(0, device.size(), u"\\\\");
    if (text.starts_with(u"\\\\?\\"))
        text.erase(0, 4);
    if (text.ends_with(Separator))
        text.pop_back();
    return text;
}

ComponentPath ComponentsOf(std::u16string_view path)
{
    ComponentPath components;
    AppendItem(components, path);
    return components;
}

void AppendItem(ComponentPath& path, std::u16string_view name, std::u16string_view alias)
{
    const std::u16string text = NormalisedPath(name);
    const std::size_t first = path.size();
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(Separator, start);
        path.push_back({text.substr(start, end - start), {}});
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    if (path.size() == first + 1)
        path.back().alias = alias;
}

PathComparison ComparePaths(const ComponentPath& first, const ComponentPath& second,
                            const std::optional<MappedShare>& mapping)
{
    const std::vector<Reading> firstReadings = ReadingsOf(UnderDevice(first, mapping));
    const std::vector<Reading> secondReadings = ReadingsOf(UnderDevice(second, mapping));
    if (firstReadings.empty() || secondReadings.empty())
        return PathComparison::NotCompared;
    for (const Reading& a : firstReadings)
        for (const Reading& b : secondReadings)
            if (SameReading(a, b))
                return PathComparison::Same;
    return PathComparison::Different;
}

bool IsUnderSystemRoot(const ComponentPath& path)
{
    for (const Reading& reading : ReadingsOf(path))
        for (const Reading& root : ReadingsOf(ComponentsOf(u"%SystemRoot%"))) {
            if (reading.components.size() <= root.components.size() || !ReadingStartsWith(reading, root))
                continue;
            bool leadsOut = false;
            for (std::size_t i = root.components.size(); i < reading.components.size(); ++i) {
                const std::u16string& name = reading.components[i].name;
                leadsOut = leadsOut || name.empty() || name == u"." || name == u"..";
            }
            if (!leadsOut)
                return true;
        }
    return false;
}

std::u16string_view OpenedFileName(std::u16string_view path)
{
    const std::size_t slash = path.find_last_of(u"\\/");
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    while (!name.empty() && (name.back() == u'.' || name.back() == u' '))
        name.remove_suffix(1);
    return name;
}

std::u16string_view ExtensionOf(std::u16string_view fileName)
{
    const std::size_t dot = fileName.find_last_of(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view() : fileName.substr(dot + 1);
}
