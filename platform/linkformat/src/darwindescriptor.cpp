/*
 * Parses a descriptor text: a packed product code, a feature name, then either `>` with a packed
 * component code or an optional closing `<` without one. ReadPackedGuid decodes both codes. Text
 * left over after either form makes the whole descriptor nothing.
 */
#include "linkformat/darwindescriptor.h"

namespace linkformat {

namespace {

// The 85 characters of a packed code, by value: a code is four 32-bit
// numbers, each five of these characters, the lowest digit first.
constexpr std::u16string_view PackedDigits =
    u"!$%&'()*+,-.0123456789=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{}~";
constexpr std::size_t PackedGuidChars = 20;
constexpr std::size_t PackedNumberChars = 5;

// Decodes the first 20 characters and ignores the rest; the caller checks the length where it
// matters.
std::optional<GUID> ReadPackedGuid(std::u16string_view text)
{
    if (text.size() < PackedGuidChars)
        return std::nullopt;
    DWORD numbers[4] = {};
    for (std::size_t number = 0; number < 4; ++number) {
        ULONGLONG value = 0;
        // Goes from the highest digit, which is last in the text, down to the first. For example,
        // `%$!!!` has the digits 2, 1, 0, 0, 0 and gives 2 + 85 = 87.
        for (std::size_t digit = PackedNumberChars; digit-- > 0;) {
            const std::size_t found = PackedDigits.find(text[number * PackedNumberChars + digit]);
            if (found == std::u16string_view::npos)
                return std::nullopt;
            value = value * PackedDigits.size() + found;
        }
        // Five digits can reach 85^5 - 1 = 4437053124, more than 32 bits hold; such a number is
        // refused, not truncated.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
        numbers[number] = static_cast<DWORD>(value);
    }
    GUID guid{};
    guid.Data1 = numbers[0];
    guid.Data2 = static_cast<WORD>(numbers[1] & 0xFFFF);
    guid.Data3 = static_cast<WORD>(numbers[1] >> 16);
    // The third and fourth numbers give four bytes each, lowest byte first.
    for (int at = 0; at < 4; ++at) {
        guid.Data4[at] = static_cast<BYTE>(numbers[2] >> (8 * at));
        guid.Data4[4 + at] = static_cast<BYTE>(numbers[3] >> (8 * at));
    }
    return guid;
}

}  // namespace

std::optional<DarwinDescriptor> ReadDarwinDescriptor(std::u16string_view text)
{
    const std::optional<GUID> product = ReadPackedGuid(text);
    if (!product)
        return std::nullopt;
    DarwinDescriptor descriptor;
    descriptor.productCode = *product;
    const std::u16string_view rest = text.substr(PackedGuidChars);
    const std::size_t end = rest.find_first_of(u"<>");
    // Without a delimiter `end` is npos, and substr then takes all the rest as the name.
    descriptor.featureName = rest.substr(0, end);
    if (end == std::u16string_view::npos || rest[end] == u'<')
        return end == std::u16string_view::npos || end + 1 == rest.size() ? std::optional(descriptor) : std::nullopt;
    const std::u16string_view component = rest.substr(end + 1);
    descriptor.componentCode = ReadPackedGuid(component);
    if (!descriptor.componentCode || component.size() != PackedGuidChars)
        return std::nullopt;
    return descriptor;
}

}  // namespace linkformat
