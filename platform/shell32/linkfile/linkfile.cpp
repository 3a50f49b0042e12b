// The link file model: header fields, the flags a save writes, the packed
// extra data blocks, a new link.

#include "linkfile.h"

#include <cstring>

namespace shell32 {

namespace {

constexpr DWORD PresenceBits = SLDF_HAS_ID_LIST | SLDF_HAS_LINK_INFO | SLDF_HAS_NAME | SLDF_HAS_RELPATH |
                               SLDF_HAS_WORKINGDIR | SLDF_HAS_ARGS | SLDF_HAS_ICONLOCATION;

DWORD U32At(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
           static_cast<DWORD>(bytes[3]) << 24;
}

BlockSpan SpanAt(const Bytes& blocks, std::size_t offset)
{
    return {offset, U32At(blocks.data() + offset), U32At(blocks.data() + offset + sizeof(DWORD))};
}

}  // namespace

DWORD LinkFile::HeaderValue(std::size_t offset) const { return U32At(header.data() + offset); }

void LinkFile::SetHeaderValue(std::size_t offset, DWORD value)
{
    for (std::size_t index = 0; index < sizeof value; ++index)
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
    DWORD flags = HeldFlags() & ~PresenceBits;
    if (hasIDList)
        flags |= SLDF_HAS_ID_LIST;
    if (hasLinkInfo)
        flags |= SLDF_HAS_LINK_INFO;
    bool anyString = false;
    for (int kind = 0; kind < LinkStringCount; ++kind) {
        if (strings[kind].present) {
            flags |= LinkStringPresenceBits[kind];
            anyString = true;
        }
    }
    // The Unicode bit says how the strings are stored; without strings it stays as held.
    if (anyString)
        flags = unicodeStrings ? flags | SLDF_UNICODE : flags & ~SLDF_UNICODE;
    return flags;
}

bool LinkFile::FindBlock(DWORD signature, BlockSpan& block) const
{
    for (std::size_t offset = 0; offset < blocks.size(); offset += block.size) {
        block = SpanAt(blocks, offset);
        if (block.signature == signature)
            return true;
    }
    return false;
}

void LinkFile::PutBlock(const BYTE* block, std::size_t size)
{
    BlockSpan same;
    if (!FindBlock(U32At(block + sizeof(DWORD)), same)) {
        blocks.insert(blocks.end(), block, block + size);
        return;
    }
    Bytes replaced;
    replaced.reserve(blocks.size() - same.size + size);
    replaced.insert(replaced.end(), blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(same.offset));
    replaced.insert(replaced.end(), block, block + size);
    replaced.insert(replaced.end(), blocks.begin() + static_cast<std::ptrdiff_t>(same.offset + same.size), blocks.end());
    blocks = std::move(replaced);
}

bool LinkFile::RemoveBlocks(DWORD signature)
{
    // The blocks that stay are moved down over those that go, in place.
    std::size_t kept = 0;
    BlockSpan block;
    for (std::size_t offset = 0; offset < blocks.size(); offset += block.size) {
        block = SpanAt(blocks, offset);
        if (block.signature == signature)
            continue;
        if (kept != offset)
            std::memmove(blocks.data() + kept, blocks.data() + offset, block.size);
        kept += block.size;
    }
    if (kept == blocks.size())
        return false;
    blocks.resize(kept);
    return true;
}

LinkFile NewLinkFile()
{
    LinkFile link;
    link.SetHeaderValue(0, static_cast<DWORD>(LinkHeaderSize));
    // The GUID record's memory is its stored form on this little-endian machine.
    std::memcpy(link.header.data() + 4, &CLSID_ShellLink, sizeof(CLSID));
    link.SetHeaderValue(LinkShowCommandOffset, SW_SHOWNORMAL);
    return link;
}

}  // namespace shell32
