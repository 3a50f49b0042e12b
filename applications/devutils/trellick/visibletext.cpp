#include "visibletext.h"

#include <optional>

#include "text/digits.h"
#include "text/unicode.h"

namespace {

// The invisible format and direction controls: they hide text or make a line
// display in another order than it is stored.
bool IsFormatControl(char32_t unit)
{
    return unit == 0x061C || (unit >= 0x200B && unit <= 0x200F) || unit == 0x2028 || unit == 0x2029 ||
           (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069) || unit == 0xFEFF;
}

template <class String>
void AppendVisible(String& out, char32_t unit)
{
    if (!IsInvisibleCharacter(unit)) {
        if constexpr (sizeof(typename String::value_type) == 1) {
            char bytes[4];
            out.append(bytes, static_cast<std::size_t>(EncodeUtf8(unit, bytes)));
        } else {
            out += static_cast<typename String::value_type>(unit);
        }
        return;
    }
    out += '\\';
    out += 'x';
    out += '{';
    // Two digits for a C0 or C1 control, four for a format control.
    for (int shift = unit > 0xFF ? 12 : 4; shift >= 0; shift -= 4)
        out += static_cast<typename String::value_type>(UpperHexDigits[(unit >> shift) & 0xF]);
    out += '}';
}

// Reads characters through `unitAt` (nothing past the end of the buffer)
// until a NUL, maxChars characters or the end of the buffer, whichever comes first.
template <class UnitAt>
std::u16string VisibleUnits(std::size_t maxChars, UnitAt unitAt)
{
    std::u16string out;
    for (std::size_t count = 0; count < maxChars; ++count) {
        std::optional<char16_t> unit = unitAt(count);
        if (!unit) {
            out += CutMarker;
            break;
        }
        if (*unit == 0)
            break;
        AppendVisible(out, *unit);
    }
    return out;
}

}  // namespace

std::u16string VisibleText(const linkformat::TextAt& text, std::size_t maxChars)
{
    return VisibleUnits(maxChars, [&text](std::size_t index) { return text.Unit(index); });
}

std::u16string VisibleWideBuffer(const WCHAR* text, std::size_t capacity)
{
    return VisibleUnits(NoPrecision, [=](std::size_t index) {
        return index < capacity ? std::optional<char16_t>(text[index]) : std::nullopt;
    });
}

std::u16string VisibleWideString(const WCHAR* text)
{
    return VisibleWideBuffer(text, std::char_traits<WCHAR>::length(text) + 1);
}

bool IsInvisibleCharacter(char32_t character)
{
    return character <= 0x1F || (character >= 0x7F && character <= 0x9F) || IsFormatControl(character);
}

std::string VisibleUtf8(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint;
        at += DecodeUtf8(text.data() + at, text.size() - at, codePoint);
        AppendVisible(out, codePoint);
    }
    return out;
}
