// The value of a digit character, for every reader of numbers in text, and
// the hexadecimal digits in each case, for every writer of them.
#pragma once

inline constexpr char LowerHexDigits[] = "0123456789abcdef";
inline constexpr char UpperHexDigits[] = "0123456789ABCDEF";

// Digits 0-9, then letters a-z or A-Z for 10-35; 36 for any other character,
// so that `DigitValue(unit) < base` says whether the unit is a digit of the base.
inline constexpr int DigitValue(char32_t unit)
{
    if (unit >= U'0' && unit <= U'9')
        return static_cast<int>(unit - U'0');
    if (unit >= U'a' && unit <= U'z')
        return static_cast<int>(unit - U'a') + 10;
    if (unit >= U'A' && unit <= U'Z')
        return static_cast<int>(unit - U'A') + 10;
    return 36;
}
