#include "visibletext.h"

#include "linkformat/boundedbytes.h"
#include "text/windows1252.h"

namespace {

bool IsControl(char16_t unit)
{
    return (unit >= 0x01 && unit <= 0x1F) || (unit >= 0x7F && unit <= 0x9F);
}

// The invisible format and direction controls: they hide text or make a line
// display in another order than it is stored.
bool IsFormatControl(char16_t unit)
{
    return unit == 0x061C || (unit >= 0x200B && unit <= 0x200F) || unit == 0x2028 || unit == 0x2029 ||
           (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069) || unit == 0xFEFF;
}

void AppendVisible(std::u16string& out, char16_t unit)
{
    if (!IsControl(unit) && !IsFormatControl(unit)) {
        out += unit;
        return;
    }
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    out += u"\\x{";
    // Two digits for a C0 or C1 control, four for a format control.
    for (int shift = unit > 0xFF ? 12 : 4; shift >= 0; shift -= 4)
        out += digits[(unit >> shift) & 0xF];
    out += u'}';
}

// Reads characters of `width` bytes each from text[0..available) until a NUL,
// maxChars characters or the end of the bytes, whichever comes first.
template <class Decode>
std::u16string VisibleText(const unsigned char* text, std::size_t available, std::size_t maxChars,
                           std::size_t width, Decode decode)
{
    std::u16string out;
    std::size_t count = 0;
    for (; count < maxChars; ++count) {
        if ((count + 1) * width > available) {
            out += CutMarker;
            break;
        }
        char16_t unit = decode(text + count * width);
        if (unit == 0)
            break;
        AppendVisible(out, unit);
    }
    return out;
}

}  // namespace

std::u16string VisibleWideText(const void* text, std::size_t available, std::size_t maxChars)
{
    return VisibleText(static_cast<const unsigned char*>(text), available, maxChars, 2,
                       [](const unsigned char* bytes) {
                           WORD unit = 0;
                           BoundedBytes(bytes, sizeof unit).U16(0, unit);
                           return static_cast<char16_t>(unit);
                       });
}

std::u16string VisibleNarrowText(const void* text, std::size_t available, std::size_t maxChars)
{
    return VisibleText(static_cast<const unsigned char*>(text), available, maxChars, 1,
                       [](const unsigned char* bytes) { return Windows1252ToUnicode(bytes[0]); });
}

std::u16string VisibleWideString(const WCHAR* text)
{
    return VisibleWideText(text, (std::char_traits<WCHAR>::length(text) + 1) * sizeof(WCHAR));
}
