#include "linkformat/text.h"

#include <climits>

#include "platform/kernel32.h"
#include "text/windows1252.h"

namespace linkformat {

std::u16string DecodeAnsi(const BoundedBytes& bytes, UINT codePage)
{
    if (bytes.empty())
        return {};
    // Each byte of the platform's code pages gives at most one UTF-16 unit.
    std::u16string decoded(bytes.size(), u'\0');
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
    const TextAt text{bytes, encoding};
    std::u16string decoded(bytes.size() / text.UnitSize(), u'\0');
    for (std::size_t index = 0; index < decoded.size(); ++index)
        decoded[index] = *text.Unit(index);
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
    if (encoding == TextEncoding::Ansi) {
        // The bytes before the NUL, as many as `maxChars` allows, decoded together
        // (a character of a double-byte code page spans two of them).
        std::size_t length = 0;
        for (std::optional<BYTE> byte; length < maxChars && (byte = bytes.Byte(length)) && *byte != 0;)
            ++length;
        return DecodeAnsi(bytes.Part(0, length).value_or(BoundedBytes()), codePage);
    }
    std::u16string text;
    for (std::optional<char16_t> unit; text.size() < maxChars && (unit = Unit(text.size())) && *unit != 0;)
        text.push_back(*unit);
    return text;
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
