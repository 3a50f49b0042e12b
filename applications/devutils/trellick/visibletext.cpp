#include "visibletext.h"

#include "linkformat/boundedbytes.h"
#include "platform/windows1252.h"

namespace {

bool IsControl(char16_t unit)
{
    return (unit >= 0x01 && unit <= 0x1F) || (unit >= 0x7F && unit <= 0x9F);
}

void AppendVisible(std::u16string& out, char16_t unit)
{
    if (!IsControl(unit)) {
        out += unit;
        return;
    }
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    out += u"\\x{";
    out += digits[unit >> 4];
    out += digits[unit & 0xF];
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
