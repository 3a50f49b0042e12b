#include "narrowtwins.h"

#include <optional>
#include <string>
#include <vector>

#include "linkformat/text.h"

namespace {

// Every character of the code page: what its single bytes decode to, then
// every pair of a double-byte code page's lead and trail ranges.
std::u16string CharactersOf(UINT codePage)
{
    std::vector<BYTE> bytes;
    for (int byte = 1; byte < 0x100; ++byte)
        bytes.push_back(static_cast<BYTE>(byte));
    for (int lead = 0x81; lead < 0xFF; ++lead)
        for (int trail = 0x40; trail < 0xFF; ++trail) {
            bytes.push_back(static_cast<BYTE>(lead));
            bytes.push_back(static_cast<BYTE>(trail));
        }
    return linkformat::DecodeAnsi(linkformat::BoundedBytes(bytes.data(), bytes.size()), codePage);
}

}  // namespace

bool NarrowTextMatchesTwin(std::u16string_view narrow, std::u16string_view unicode, UINT codePage)
{
    if (narrow.size() != unicode.size())
        return false;
    std::optional<std::u16string> characters;  // decoded only when a '?' stands for a character
    for (std::size_t index = 0; index < narrow.size(); ++index) {
        if (narrow[index] == unicode[index])
            continue;
        if (narrow[index] != u'?')
            return false;
        // U+FFFD is what a decoder gives for bytes it lacks: no code page has it.
        if (unicode[index] == u'\uFFFD')
            continue;
        if (!characters)
            characters = CharactersOf(codePage);
        if (characters->find(unicode[index]) != std::u16string::npos)
            return false;
    }
    return true;
}
