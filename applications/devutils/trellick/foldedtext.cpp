#include "foldedtext.h"

#include <string>

#include "platform/shlwapi.h"

bool SameTextIgnoringCase(std::u16string_view first, std::u16string_view second)
{
    if (first.size() != second.size())
        return false;
    // StrCmpIW ends at a null character: the text between them is compared.
    for (std::size_t start = 0; start <= first.size();) {
        std::size_t end = first.find(u'\0', start);
        if (end == std::u16string_view::npos)
            end = first.size();
        if (end < second.size() ? second[end] != u'\0' : end != second.size())
            return false;
        const std::u16string a(first.substr(start, end - start)), b(second.substr(start, end - start));
        if (StrCmpIW(a.c_str(), b.c_str()) != 0)
            return false;
        start = end + 1;
    }
    return true;
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix)
{
    return text.size() >= prefix.size() && SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool HoldsIgnoringCase(std::u16string_view text, std::u16string_view part)
{
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
        if (SameTextIgnoringCase(text.substr(at, part.size()), part))
            return true;
    return false;
}
