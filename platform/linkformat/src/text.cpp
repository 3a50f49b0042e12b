#include "linkformat/text.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/kernel32.h"
#include "text/windows1252.h"

namespace linkformat {

namespace {

// Units [first, first + count) of `bytes`, or as many as they hold, decoded
// into `out` (ANSI as Windows-1252); stops before a NUL when `toNul`. The
// unit count at the stop.
std::size_t DecodeUnits(const BoundedBytes& bytes, TextEncoding encoding, std::size_t first, std::size_t count,
                        bool toNul, std::u16string& out)
{
    const std::size_t unitSize = encoding == TextEncoding::Utf16 ? 2 : 1;
    const std::size_t available = bytes.size() / unitSize;
    std::size_t end = first >= available ? first : first + std::min(count, available - first);
    const BYTE* data = bytes.data();
    // The stop is found first, so that text that ends early is not made room for to the end of its bytes.
    if (toNul && encoding == TextEncoding::Utf16) {
        for (std::size_t index = first; index < end; ++index)
            if (data[2 * index] == 0 && data[2 * index + 1] == 0) {
                end = index;
                break;
            }
    } else if (toNul && end > first) {
        if (const void* nul = std::memchr(data + first, 0, end - first))
            end = static_cast<std::size_t>(static_cast<const BYTE*>(nul) - data);
    }
    out.resize(end - first);
    if (encoding == TextEncoding::Utf16)
        for (std::size_t index = first; index < end; ++index)
            out[index - first] = static_cast<char16_t>(data[2 * index] | data[2 * index + 1] << 8);
    else
        for (std::size_t index = first; index < end; ++index)
            out[index - first] = Windows1252ToUnicode(data[index]);
    return end - first;
}

}  // namespace

std::u16string DecodeAnsi(const BoundedBytes& bytes, UINT codePage)
{
    std::u16string decoded;
    if (codePage == AnsiCodePage) {
        (void)DecodeUnits(bytes, TextEncoding::Ansi, 0, bytes.size(), false, decoded);
        return decoded;
    }
    if (bytes.empty())
        return decoded;
    // Each byte of the platform's code pages gives at most one UTF-16 unit.
    decoded.resize(bytes.size());
    const auto count = static_cast<int>(bytes.size() < INT_MAX ? bytes.size() : INT_MAX);
    const int length = MultiByteToWideChar(codePage, 0, reinterpret_cast<LPCSTR>(bytes.data()), count,
                                           decoded.data(), count);
    decoded.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return decoded;
}

std::u16string Decode(const BoundedBytes& bytes, TextEncoding encoding, UINT codePage)
{
    if (encoding == TextEncoding::Ansi)
        return DecodeAnsi(bytes, codePage);
    std::u16string decoded;
    (void)DecodeUnits(bytes, encoding, 0, bytes.size(), false, decoded);
    return decoded;
}

std::u16string DecodeUtf16(const BoundedBytes& bytes) { return Decode(bytes, TextEncoding::Utf16); }

std::optional<char16_t> TextAt::Unit(std::size_t index) const
{
    if (encoding == TextEncoding::Ansi) {
        std::optional<BYTE> byte = bytes.Byte(index);
        if (!byte)
            return std::nullopt;
        return Windows1252ToUnicode(*byte);
    }
    // Doubling a larger index would wrap around to a low offset and return the wrong unit.
    if (index > SIZE_MAX / 2)
        return std::nullopt;
    std::optional<WORD> unit = bytes.U16(2 * index);
    if (!unit)
        return std::nullopt;
    return static_cast<char16_t>(*unit);
}

std::optional<std::u16string> TextAt::Terminated(UINT codePage) const
{
    std::optional<TerminatedBytes> text =
        encoding == TextEncoding::Utf16 ? bytes.Wide(0) : bytes.Narrow(0);
    if (!text)
        return std::nullopt;
    return Decode(text->text, encoding, codePage);
}

std::u16string TextAt::UpTo(std::size_t maxChars, UINT codePage) const
{
    if (encoding == TextEncoding::Ansi && codePage != AnsiCodePage) {
        // The bytes before the NUL, as many as `maxChars` allows, decoded together
        // (a character of a double-byte code page spans two of them).
        const std::size_t limit = std::min(maxChars, bytes.size());
        const BYTE* data = bytes.data();
        const std::size_t length = static_cast<std::size_t>(std::find(data, data + limit, 0) - data);
        return DecodeAnsi(bytes.Part(0, length).value_or(BoundedBytes()), codePage);
    }
    std::u16string text;
    (void)DecodePiece(0, maxChars, text);
    return text;
}

bool TextAt::DecodePiece(std::size_t first, std::size_t count, std::u16string& out) const
{
    return DecodeUnits(bytes, encoding, first, count, true, out) == count;
}

std::optional<std::size_t> TextAt::End() const
{
    std::optional<TerminatedBytes> text =
        encoding == TextEncoding::Utf16 ? bytes.Wide(0) : bytes.Narrow(0);
    if (!text)
        return std::nullopt;
    return text->next;
}

}  // namespace linkformat
