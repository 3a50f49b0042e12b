/*
 * Turns a host's UTF-8 argument into UTF-16 without losing bytes that fail to decode, and checks
 * whether words are free of the lone surrogates that this conversion produces for such bytes.
 */
#include "argumentconversion.h"

#include <cstring>

#include "text/unicode.h"

namespace {

// The only well-formed sequence that decodes to U+FFFD is EF BF BD; any other
// U+FFFD from the decoder stands for bytes that are not UTF-8.
bool IsIllFormed(const char* bytes, std::size_t used, char32_t codePoint)
{
    return codePoint == ReplacementCharacter && !(used == 3 && static_cast<unsigned char>(bytes[0]) == 0xEF);
}

}  // namespace

bool AreWellFormedWords(WCHAR** words, unsigned int count)
{
    for (unsigned int word = 0; word < count; ++word) {
        for (const WCHAR* unit = words[word]; *unit; ++unit) {
            // Reading unit[1] stays within the word: at worst it is the terminating zero, which is
            // no low surrogate, so a high surrogate at the end of a word is refused.
            if (IsHighSurrogate(unit[0]) && IsLowSurrogate(unit[1]))
                ++unit;
            else if (IsHighSurrogate(unit[0]) || IsLowSurrogate(unit[0]))
                return false;
        }
    }
    return true;
}

std::u16string WideFromUtf8Argument(const char* text)
{
    std::u16string wide;
    const std::size_t length = std::strlen(text);
    for (std::size_t index = 0; index < length;) {
        char32_t codePoint;
        const std::size_t used = DecodeUtf8(text + index, length - index, codePoint);
        if (IsIllFormed(text + index, used, codePoint)) {
            // Each byte gets its own unit, so none is lost: FF becomes U+DCFF.
            for (std::size_t k = 0; k < used; ++k)
                wide.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(text[index + k])));
        } else {
            WCHAR units[2];
            wide.append(units, static_cast<std::size_t>(EncodeUtf16(codePoint, units)));
        }
        index += used;
    }
    return wide;
}
