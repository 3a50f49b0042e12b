// The ANSI code page of this system, Windows-1252, shared by the code page
// conversions and the runtime's narrow printing.
#pragma once

#include "platform/types.h"

// Bytes 0x80-0x9F. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 control of the same value, both ways.
inline constexpr WCHAR Windows1252Range80To9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Every byte has a character; all but 0x80-0x9F have the code point of their value.
inline constexpr WCHAR Windows1252ToUnicode(BYTE byte)
{
    return byte >= 0x80 && byte <= 0x9F ? Windows1252Range80To9F[byte - 0x80] : static_cast<WCHAR>(byte);
}

// The byte for a character, or -1 when the code page has none.
inline constexpr int UnicodeToWindows1252(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<int>(character);
    for (int index = 0; index < 32; ++index)
        if (Windows1252Range80To9F[index] == character)
            return 0x80 + index;
    return -1;
}
