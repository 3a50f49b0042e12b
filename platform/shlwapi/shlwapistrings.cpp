// Wide string helpers: comparison without regard to case, and splitting an
// icon location into its path and index.

#include "platform/shlwapi.h"
#include "text/digits.h"

namespace {

// The lower-case form of a UTF-16 unit for the letters that have a simple
// one-to-one case pair: Basic Latin, Latin-1, Latin Extended-A, Greek and
// Cyrillic. Other units are their own fold.
WCHAR FoldCase(WCHAR unit)
{
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
        return unit + 0x20;
    if (unit == 0x178)  // Y with diaeresis pairs with 0xFF
        return 0xFF;
    if ((unit >= 0x100 && unit <= 0x12F) || (unit >= 0x132 && unit <= 0x137) || (unit >= 0x14A && unit <= 0x177))
        return unit | 1;  // upper case at even units
    if ((unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E))
        return (unit & 1) ? unit + 1 : unit;  // upper case at odd units
    if (unit >= 0x391 && unit <= 0x3A9 && unit != 0x3A2)
        return unit + 0x20;
    if (unit >= 0x410 && unit <= 0x42F)
        return unit + 0x20;
    if (unit >= 0x400 && unit <= 0x40F)
        return unit + 0x50;
    return unit;
}

bool IsBlank(WCHAR unit) { return unit == u' ' || unit == u'\t'; }

// A signed decimal number as the shell's StrToInt reads it: leading blanks, an
// optional sign, then digits up to the first other character; none gives 0.
// The value wraps in 32 bits rather than overflowing.
int ParseSignedDecimal(LPCWSTR text)
{
    while (IsBlank(*text))
        ++text;
    bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+')
        ++text;
    DWORD value = 0;
    for (; DigitValue(*text) < 10; ++text)
        value = value * 10 + static_cast<DWORD>(DigitValue(*text));
    return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace

int StrCmpIW(LPCWSTR first, LPCWSTR second)
{
    if (!first || !second)
        return first == second ? 0 : (first ? 1 : -1);
    for (;; ++first, ++second) {
        WCHAR a = FoldCase(*first);
        WCHAR b = FoldCase(*second);
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
}

int PathParseIconLocationW(LPWSTR iconLocation)
{
    if (!iconLocation)
        return 0;
    WCHAR* comma = nullptr;
    for (WCHAR* unit = iconLocation; *unit; ++unit)
        if (*unit == u',')
            comma = unit;
    if (!comma)
        return 0;
    *comma = 0;
    return ParseSignedDecimal(comma + 1);
}
