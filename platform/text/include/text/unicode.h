// UTF-16 and UTF-8 code units, shared by the code page conversions and the
// runtime's output. Ill-formed text becomes U+FFFD, never an error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types.h"

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

inline constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
inline constexpr char32_t CombineSurrogates(char32_t high, char32_t low)
{
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Reads one code point from units[0..count) (count > 0); a lone surrogate
// reads as U+FFFD. Returns the units consumed, 1 or 2.
inline std::size_t DecodeUtf16(const WCHAR* units, std::size_t count, char32_t& codePoint)
{
    char32_t first = units[0];
    if (IsHighSurrogate(first) && count > 1 && IsLowSurrogate(units[1])) {
        codePoint = CombineSurrogates(first, units[1]);
        return 2;
    }
    codePoint = IsHighSurrogate(first) || IsLowSurrogate(first) ? ReplacementCharacter : first;
    return 1;
}

// Writes the UTF-16 form of a code point below 0x110000 into out[0..2);
// returns the units written, 1 or 2.
inline int EncodeUtf16(char32_t codePoint, WCHAR* out)
{
    if (codePoint < 0x10000) {
        out[0] = static_cast<WCHAR>(codePoint);
        return 1;
    }
    out[0] = static_cast<WCHAR>(0xD800 + ((codePoint - 0x10000) >> 10));
    out[1] = static_cast<WCHAR>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    return 2;
}

// Writes the UTF-8 form of a code point into out[0..4); a surrogate or a value
// past U+10FFFF is written as U+FFFD. Returns the bytes written, 1 to 4.
inline int EncodeUtf8(char32_t codePoint, char* out)
{
    if (IsHighSurrogate(codePoint) || IsLowSurrogate(codePoint) || codePoint > 0x10FFFF)
        codePoint = ReplacementCharacter;
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// Reads one code point from bytes[0..count) (count > 0). A byte that does not
// start a well-formed sequence, or the longest start of a sequence that breaks
// off (overlong forms, surrogates and values past U+10FFFF included), reads as
// one U+FFFD. Returns the bytes consumed, 1 to 4.
inline std::size_t DecodeUtf8(const char* bytes, std::size_t count, char32_t& codePoint)
{
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        codePoint = ReplacementCharacter;
        return 1;
    }
    char32_t value = lead & (0xFF >> (length + 1));
    for (std::size_t index = 1; index < length; ++index) {
        unsigned char next = index < count ? byte(index) : 0;
        bool fits = index < count && (index == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF);
        if (!fits) {
            codePoint = ReplacementCharacter;
            return index;
        }
        value = (value << 6) | (next & 0x3F);
    }
    codePoint = value;
    return length;
}

// UTF-8 text as UTF-16, an ill-formed byte as U+FFFD (as DecodeUtf8 reads it).
inline std::u16string Utf16FromUtf8(std::string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint;
        at += DecodeUtf8(text.data() + at, text.size() - at, codePoint);
        WCHAR units[2];
        wide.append(units, static_cast<std::size_t>(EncodeUtf16(codePoint, units)));
    }
    return wide;
}
