#include "argumentconversion.h"

namespace {

// Length of the valid UTF-8 sequence at `text` and its code point; 0 when the
// byte there does not start one (stray continuation byte, overlong form,
// encoded surrogate, value above U+10FFFF, or a sequence cut short).
std::size_t DecodeSequence(const unsigned char* text, char32_t& codePoint)
{
    const unsigned char lead = text[0];
    std::size_t length;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // The terminator is not a continuation byte, so this never reads past it.
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

std::u16string WideFromUtf8Argument(const char* text)
{
    std::u16string wide;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        if (*bytes < 0x80) {
            wide.push_back(*bytes++);
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeSequence(bytes, codePoint);
        if (length == 0) {
            wide.push_back(static_cast<char16_t>(0xDC00 + *bytes++));
            continue;
        }
        bytes += length;
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            wide.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            wide.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            wide.push_back(static_cast<char16_t>(codePoint));
        }
    }
    return wide;
}
