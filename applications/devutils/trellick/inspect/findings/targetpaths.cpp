#include "targetpaths.h"

#include <algorithm>
#include <array>
#include <span>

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

// The components of the fixed variables' values, made once.
const std::vector<std::array<ComponentPath, 2>>& FixedVariableValues()
{
    static const std::vector<std::array<ComponentPath, 2>> values = [] {
        std::vector<std::array<ComponentPath, 2>> all;
        for (const FixedVariable& variable : FixedVariables) {
            std::array<ComponentPath, 2>& components = all.emplace_back();
            for (std::size_t index = 0; index < variable.values.size(); ++index)
                if (!variable.values[index].empty())
                    components[index] = ComponentsOf(variable.values[index]);
        }
        return all;
    }();
    return values;
}

// One reading of a path, the components of a variable's value (`head`)
// followed by the rest of the path (`tail`); the first component stands for
// any drive when `anyDrive` is set. It refers to the path it reads.
struct Reading {
    bool anyDrive = false;
    std::span<const PathComponent> head;
    std::span<const PathComponent> tail;

    std::size_t Size() const { return head.size() + tail.size(); }
    const PathComponent& operator[](std::size_t index) const
    {
        return index < head.size() ? head[index] : tail[index - head.size()];
    }
};

// A path's readings: one, or one for each value of its variable, or none
// for a path that is not compared.
struct Readings {
    std::array<Reading, 2> each;
    std::size_t count = 0;

    std::span<const Reading> All() const { return {each.data(), count}; }
};

// The path normalised as NormalisedPath says: the path itself or a part of it
// when that is all it takes, else the text made in `storage`.
std::u16string_view Normalise(std::u16string_view path, std::u16string& storage)
{
    std::u16string_view text = path;
    bool copied = false;
    auto copy = [&] {
        if (!copied)
            storage.assign(text);
        copied = true;
    };
    if (text.find(u'/') != std::u16string_view::npos) {
        copy();
        std::replace(storage.begin(), storage.end(), u'/', Separator);
        text = storage;
    }
    for (std::u16string_view device : {u"\\\\?\\UNC\\", u"\\\\.\\UNC\\"})
        if (StartsWithIgnoringCase(text, device)) {
            copy();
            storage.replace(0, device.size(), u"\\\\");
            text = storage;
        }
    if (text.starts_with(u"\\\\?\\"))
        text.remove_prefix(4);
    if (text.ends_with(Separator))
        text.remove_suffix(1);
    return text;
}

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

// The share's components and the device's, when a path under the one is the
// same path under the other.
struct DeviceMapping {
    ComponentPath share;
    ComponentPath device;

    explicit DeviceMapping(const std::optional<MappedShare>& mapping)
    {
        if (mapping && !mapping->share.empty() && IsDrive(mapping->device)) {
            share = ComponentsOf(mapping->share);
            device = ComponentsOf(mapping->device);
        }
    }
};

// The path under the mapped device in place of the share, made in `mapped`;
// the path itself when it is not under the share.
const ComponentPath& UnderDevice(const ComponentPath& path, const DeviceMapping& mapping, ComponentPath& mapped)
{
    if (mapping.share.empty() || !StartsWith(path, mapping.share))
        return path;
    mapped = mapping.device;
    mapped.insert(mapped.end(), path.begin() + static_cast<std::ptrdiff_t>(mapping.share.size()), path.end());
    return mapped;
}

Readings ReadingsOf(const ComponentPath& path)
{
    Readings readings;
    if (path.empty())
        return readings;
    const std::u16string_view first = path.front().name;
    std::size_t variable = std::size(FixedVariables);
    if (first.size() > 2 && first.front() == u'%' && first.back() == u'%')
        for (std::size_t index = 0; index < std::size(FixedVariables); ++index)
            if (SameTextIgnoringCase(first.substr(1, first.size() - 2), FixedVariables[index].name))
                variable = index;
    const bool isVariable = variable < std::size(FixedVariables);
    for (std::size_t i = isVariable ? 1 : 0; i < path.size(); ++i)
        if (HoldsVariable(path[i].name))
            return readings;
    if (!isVariable) {
        const bool unc = path.size() >= 3 && path[0].name.empty() && path[1].name.empty() && !path[2].name.empty();
        if (IsDrive(first) || unc)
            readings.each[readings.count++] = Reading{false, {}, path};
        return readings;
    }
    for (const ComponentPath& value : FixedVariableValues()[variable])
        if (!value.empty())
            readings.each[readings.count++] = Reading{true, value, std::span(path).subspan(1)};
    return readings;
}

// Whether `path` begins with the components of `prefix`; a first component
// that stands for any drive matches a drive.
bool ReadingStartsWith(const Reading& path, const Reading& prefix)
{
    if (prefix.Size() > path.Size())
        return false;
    for (std::size_t i = 0; i < prefix.Size(); ++i) {
        const bool pathAny = i == 0 && path.anyDrive;
        const bool prefixAny = i == 0 && prefix.anyDrive;
        if (pathAny || prefixAny) {
            if (!(pathAny || IsDrive(path[i].name)) || !(prefixAny || IsDrive(prefix[i].name)))
                return false;
        } else if (!SameComponent(path[i], prefix[i])) {
            return false;
        }
    }
    return true;
}

bool SameReading(const Reading& first, const Reading& second)
{
    return first.Size() == second.Size() && ReadingStartsWith(first, second);
}

PathComparison Compare(const Readings& first, const Readings& second)
{
    if (first.count == 0 || second.count == 0)
        return PathComparison::NotCompared;
    for (const Reading& a : first.All())
        for (const Reading& b : second.All())
            if (SameReading(a, b))
                return PathComparison::Same;
    return PathComparison::Different;
}

}  // namespace

std::u16string NormalisedPath(std::u16string_view path)
{
    std::u16string storage;
    return std::u16string(Normalise(path, storage));
}

ComponentPath ComponentsOf(std::u16string_view path)
{
    ComponentPath components;
    AppendItem(components, path);
    return components;
}

void AppendItem(ComponentPath& path, std::u16string_view name, std::u16string_view alias)
{
    // Most names need no change, and are split where they are.
    std::u16string storage;
    const std::u16string_view text = Normalise(name, storage);
    const std::size_t first = path.size();
    const std::size_t needed = first + 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), Separator));
    if (needed > path.capacity())
        path.reserve(std::max(needed, 2 * path.capacity()));
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(Separator, start);
        path.push_back({std::u16string(text.substr(start, end - start)), {}});
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    if (path.size() == first + 1)
        path.back().alias = alias;
}

PathComparison ComparePaths(const ComponentPath& first, const ComponentPath& second,
                            const std::optional<MappedShare>& mapping)
{
    const DeviceMapping device(mapping);
    ComponentPath firstMapped;
    ComponentPath secondMapped;
    return Compare(ReadingsOf(UnderDevice(first, device, firstMapped)),
                   ReadingsOf(UnderDevice(second, device, secondMapped)));
}

std::optional<std::pair<std::size_t, std::size_t>> FirstDifferentPaths(std::span<const ComponentPath> paths,
                                                                        const std::optional<MappedShare>& mapping)
{
    // Each path is read once; its readings refer to it or to its mapped form.
    const DeviceMapping device(mapping);
    std::vector<ComponentPath> mapped(paths.size());
    std::vector<Readings> readings;
    readings.reserve(paths.size());
    for (std::size_t index = 0; index < paths.size(); ++index)
        readings.push_back(ReadingsOf(UnderDevice(paths[index], device, mapped[index])));
    for (std::size_t first = 0; first < paths.size(); ++first)
        for (std::size_t second = first + 1; second < paths.size(); ++second)
            if (Compare(readings[first], readings[second]) == PathComparison::Different)
                return std::pair(first, second);
    return std::nullopt;
}

bool IsUnderSystemRoot(const ComponentPath& path)
{
    static const ComponentPath systemRoot = ComponentsOf(u"%SystemRoot%");
    const Readings readings = ReadingsOf(path);
    const Readings roots = ReadingsOf(systemRoot);
    for (const Reading& reading : readings.All())
        for (const Reading& root : roots.All()) {
            if (reading.Size() <= root.Size() || !ReadingStartsWith(reading, root))
                continue;
            bool leadsOut = false;
            for (std::size_t i = root.Size(); i < reading.Size(); ++i) {
                const std::u16string& name = reading[i].name;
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
