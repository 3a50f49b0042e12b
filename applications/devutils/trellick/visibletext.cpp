#include "visibletext.h"

#include "text/digits.h"
#include "text/unicode.h"
#include "text/windows1252.h"

namespace {

constexpr std::size_t MaxPathUnits = MAX_PATH;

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
            out.push_back(static_cast<typename String::value_type>(unit));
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

// Reads the characters through `unitAt`, of which `available` are there,
// until a NUL, maxChars characters or the end of them, whichever comes first.
template <class UnitAt>
std::u16string VisibleUnits(std::size_t available, std::size_t maxChars, UnitAt unitAt)
{
    const std::size_t limit = available < maxChars ? available : maxChars;
    // Room for a path's worth at once, rather than growing step by step.
    std::u16string out;
    out.reserve(limit < MaxPathUnits ? limit : MaxPathUnits);
    std::size_t count = 0;
    for (; count < limit; ++count) {
        const char16_t unit = unitAt(count);
        if (unit == 0)
            return out;
        // Printable ASCII, most of any text, goes straight in.
        if (unit >= 0x20 && unit < 0x7F)
            out.push_back(unit);
        else
            AppendVisible(out, unit);
    }
    if (count < maxChars)
        out += CutMarker;
    return out;
}

}  // namespace

std::u16string VisibleText(const linkformat::TextAt& text, std::size_t maxChars)
{
    // The units are read straight from the bytes, little-endian, within the
    // count that the bytes hold.
    const BYTE* bytes = text.bytes.data();
    const std::size_t available = text.bytes.size() / text.UnitSize();
    if (text.encoding == linkformat::TextEncoding::Ansi)
        return VisibleUnits(available, maxChars, [=](std::size_t index) { return Windows1252ToUnicode(bytes[index]); });
    return VisibleUnits(available, maxChars, [=](std::size_t index) {
        return static_cast<char16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
    });
}

std::u16string VisibleWideBuffer(const WCHAR* text, std::size_t capacity)
{
    return VisibleUnits(capacity, NoPrecision, [=](std::size_t index) { return text[index]; });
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
