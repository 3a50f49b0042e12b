#include "overlaykind.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t ScanBytes = 4096;

constexpr std::string_view ScriptOpenings[] = {"@echo", "#!",    "<script", "<hta:",      "<job", "<package",
                                               "rem",   "echo",  "set",     "dim",        "cmd",  "start",
                                               "call",  "function", "powershell"};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

bool IsTextByte(BYTE b) { return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r'; }

// A word ends at white space, the end of the text, or (for the openings that
// are markup or a shebang) anywhere.
bool OpensWith(std::string_view text, std::string_view opening)
{
    if (text.size() < opening.size())
        return false;
    for (std::size_t i = 0; i < opening.size(); ++i)
        if (Lower(text[i]) != opening[i])
            return false;
    const bool word = opening.front() >= 'a' && opening.front() <= 'z';
    return !word || text.size() == opening.size() || text[opening.size()] == ' ' || text[opening.size()] == '\t' ||
           text[opening.size()] == '\r' || text[opening.size()] == '\n' || text[opening.size()] == '(';
}

}  // namespace

const char* OverlayKind(const linkformat::BoundedBytes& overlay)
{
    struct Magic {
        std::string_view bytes;
        const char* kind;
    };
    static constexpr Magic Magics[] = {
        {{"MZ", 2}, "PE"},
        {{"PK\x03\x04", 4}, "ZIP"},
        {{"MSCF", 4}, "CAB"},
        {{"L\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 20}, "LNK"},
        {{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8}, "OLE"},
    };
    const std::string_view bytes(reinterpret_cast<const char*>(overlay.data()), overlay.size());
    for (const Magic& magic : Magics)
        if (bytes.starts_with(magic.bytes))
            return magic.kind;
    return nullptr;
}

bool IsScriptText(const linkformat::BoundedBytes& overlay)
{
    const std::size_t scanned = std::min<std::size_t>(overlay.size(), ScanBytes);
    if (scanned == 0 || !std::all_of(overlay.data(), overlay.data() + scanned, IsTextByte))
        return false;
    std::string_view text(reinterpret_cast<const char*>(overlay.data()), scanned);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    for (std::string_view opening : ScriptOpenings)
        if (OpensWith(text, opening))
            return true;
    return false;
}
