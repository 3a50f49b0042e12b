// The link file model: header fields, the flags a save writes, a new link.

#include "linkfile.h"

#include <cstring>


namespace shell32 {

namespace {

// The bits SavedFlags works out afresh from the content; SLDF_UNICODE is left out because it can
// carry over from the held flags.
constexpr DWORD PresenceBits = SLDF_HAS_ID_LIST | SLDF_HAS_LINK_INFO | SLDF_HAS_NAME | SLDF_HAS_RELPATH |
                               SLDF_HAS_WORKINGDIR | SLDF_HAS_ARGS | SLDF_HAS_ICONLOCATION;

}  // namespace

DWORD LinkFile::HeaderValue(std::size_t offset) const
{
    // Each byte is widened before shifting, so a top byte of 0x80 or more stays out of an int's
    // sign bit.
    return static_cast<DWORD>(header[offset]) | static_cast<DWORD>(header[offset + 1]) << 8 |
           static_cast<DWORD>(header[offset + 2]) << 16 | static_cast<DWORD>(header[offset + 3]) << 24;
}

void LinkFile::SetHeaderValue(std::size_t offset, DWORD value)
{
    for (std::size_t index = 0; index < 4; ++index)
        header[offset + index] = static_cast<BYTE>(value >> (8 * index));
}

WORD LinkFile::HeaderWord(std::size_t offset) const
{
    return static_cast<WORD>(header[offset] | header[offset + 1] << 8);
}

void LinkFile::SetHeaderWord(std::size_t offset, WORD value)
{
    header[offset] = static_cast<BYTE>(value);
    header[offset + 1] = static_cast<BYTE>(value >> 8);
}

DWORD LinkFile::SavedFlags() const
{
    // Held presence bits are cleared first, so a section that is gone does not leave its bit
    // behind.
    DWORD flags = HeldFlags() & ~PresenceBits;
    if (hasIDList)
        flags |= SLDF_HAS_ID_LIST;
    if (hasLinkInfo)
        flags |= SLDF_HAS_LINK_INFO;
    bool anyString = false;
    for (int kind = 0; kind < LinkStringCount; ++kind) {
        if (strings[kind].present) {
            // `kind` indexes both arrays, so their order must agree.
            flags |= LinkStringPresenceBits[kind];
            anyString = true;
        }
    }
    // The Unicode bit says how the strings are stored; without strings it stays as held.
    if (anyString)
        flags = unicodeStrings ? flags | SLDF_UNICODE : flags & ~SLDF_UNICODE;
    return flags;
}

// Reads bytes 4 to 7, least significant first; the block must therefore hold at least 8 bytes.
DWORD BlockSignature(const Bytes& block)
{
    return static_cast<DWORD>(block[4]) | static_cast<DWORD>(block[5]) << 8 | static_cast<DWORD>(block[6]) << 16 |
           static_cast<DWORD>(block[7]) << 24;
}

// The first match wins when signatures repeat. The result points into `blocks`, so it lasts only
// while that element does.
const Bytes* LinkFile::FindBlock(DWORD signature) const
{
    for (const Bytes& block : blocks)
        if (BlockSignature(block) == signature)
            return &block;
    return nullptr;
}

LinkFile NewLinkFile()
{
    LinkFile link;
    // The header opens with its own size; the class ID follows in bytes 4 to 19.
    link.SetHeaderValue(0, static_cast<DWORD>(LinkHeaderSize));
    // The GUID record's memory is its stored form on this little-endian machine.
    std::memcpy(link.header.data() + 4, &CLSID_ShellLink, sizeof(CLSID));
    link.SetHeaderValue(LinkShowCommandOffset, SW_SHOWNORMAL);
    return link;
}

}  // namespace shell32
