/*
 * Checks a path's characters after normalising it, but measures the length of a path or name as
 * given, in UTF-16 units.
 */
#include "pathlimits.h"

#include <string>

#include "targetpaths.h"

namespace {

constexpr std::size_t LongestPath = 259;
constexpr std::size_t LongestName = 255;
// A colon or separator is not listed, because whole paths such as "C:\dir" are tested.
constexpr std::u16string_view Reserved = u"<>\"|?*";

bool IsForbidden(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           Reserved.find(c) != std::u16string_view::npos;
}

}  // namespace

bool HoldsCharacterNoPathMayHold(std::u16string_view path)
{
    for (char16_t c : NormalisedPath(path))
        if (IsForbidden(c))
            return true;
    return false;
}

bool IsPathTooLong(std::u16string_view path) { return path.size() > LongestPath; }

bool IsNameTooLong(std::u16string_view name) { return name.size() > LongestName; }
