// The names of link flags and data blocks, and the parsing of numbers.
#pragma once

#include <cstddef>

#include "platform/kernel32.h"

// A row holds its name rather than a pointer to it, which the program would
// relocate each time it starts.
struct NumberName {
    unsigned int Value;
    char Name[48];
};

extern const NumberName DataBlockNames[7];
extern const NumberName LinkFlagNames[28];

// The 32-bit value of the number the text begins with (decimal, 0x hex, 0 octal,
// signed values as their bit pattern); 0 when it begins with none.
unsigned int StrToNum(const WCHAR* text);

// The value of the row whose name equals the text without regard to case, else
// the number the text begins with.
template <class Row, std::size_t Count>
unsigned int MapToNumber(const WCHAR* text, const Row (&table)[Count])
{
    // Zeroed first: a conversion that fails part-way must not leave bytes unset.
    char narrow[200] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, static_cast<int>(sizeof narrow), nullptr, nullptr);
    narrow[199] = 0;
    for (const Row& row : table)
        if (lstrcmpiA(narrow, row.Name) == 0)
            return row.Value;
    return StrToNum(text);
}
