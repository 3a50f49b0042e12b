#include "foldedtext.h"

#include "platform/shlwapi.h"

namespace {

// The platform folds case unit by unit, so text is the same when each of its
// units is; a null unit is compared as any other.
bool SameUnitIgnoringCase(char16_t first, char16_t second)
{
    if (first == second)
        return true;
    // ASCII folds as the platform folds it, A-Z to a-z.
    if (first < 0x80 && second < 0x80) {
        auto fold = [](char16_t unit) { return unit >= u'A' && unit <= u'Z' ? unit + 0x20 : unit; };
        return fold(first) == fold(second);
    }
    const WCHAR a[] = {first, 0};
    const WCHAR b[] = {second, 0};
    return StrCmpIW(a, b) == 0;
}

// The first `count` units of each are the same but for case.
bool SameUnitsIgnoringCase(const char16_t* first, const char16_t* second, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!SameUnitIgnoringCase(first[i], second[i]))
            return false;
    return true;
}

}  // namespace

bool SameTextIgnoringCase(std::u16string_view first, std::u16string_view second)
{
    return first.size() == second.size() && SameUnitsIgnoringCase(first.data(), second.data(), first.size());
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool HoldsIgnoringCase(std::u16string_view text, std::u16string_view part)
{
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
        if (SameUnitsIgnoringCase(text.data() + at, part.data(), part.size()))
            return true;
    return false;
}
