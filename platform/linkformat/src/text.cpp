#include "linkformat/text.h"

#include "platform/windows1252.h"

namespace linkformat {

std::u16string DecodeUtf16(const BoundedBytes& bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t index = 0; index < text.size(); ++index)
        text[index] = static_cast<char16_t>(bytes.data()[2 * index] | bytes.data()[2 * index + 1] << 8);
    return text;
}

std::u16string DecodeAnsi(const BoundedBytes& bytes)
{
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t index = 0; index < text.size(); ++index)
        text[index] = Windows1252ToUnicode(bytes.data()[index]);
    return text;
}

std::u16string Decode(const BoundedBytes& bytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16 ? DecodeUtf16(bytes) : DecodeAnsi(bytes);
}

std::optional<std::u16string> TextAt::Terminated() const
{
    std::optional<TerminatedBytes> text =
        encoding == TextEncoding::Utf16 ? bytes.Wide(0) : bytes.Narrow(0);
    if (!text)
        return std::nullopt;
    return Decode(text->text, encoding);
}

std::u16string TextAt::UpTo(std::size_t maxChars) const
{
    const std::size_t unit = UnitSize();
    std::size_t length = 0;
    for (; length < maxChars && (length + 1) * unit <= bytes.size(); ++length) {
        const BYTE* at = bytes.data() + length * unit;
        if (at[0] == 0 && at[unit - 1] == 0)
            break;
    }
    return Decode(BoundedBytes(bytes.data(), length * unit), encoding);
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
