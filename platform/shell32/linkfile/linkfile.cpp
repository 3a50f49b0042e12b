// The link file model: header fields, the flags a save writes, the packed
// extra data blocks, a new link.

#include "linkfile.h"

#include <cstring>

#include "linkformat/boundedbytes.h"
#include "target/targetencoding.h"

namespace shell32 {

namespace {

constexpr DWORD PresenceBits = SLDF_HAS_ID_LIST | SLDF_HAS_LINK_INFO | SLDF_HAS_NAME | SLDF_HAS_RELPATH |
                               SLDF_HAS_WORKINGDIR | SLDF_HAS_ARGS | SLDF_HAS_ICONLOCATION;

// The blocks are whole: every block's size and signature lie within them.
BlockSpan SpanAt(const Bytes& blocks, std::size_t offset)
{
    const BoundedBytes block = BoundedBytes(blocks.data(), blocks.size()).From(offset);
    DWORD size = 0, signature = 0;
    block.U32(DataBlockSizeField, size);
    block.U32(DataBlockSignatureField, signature);
    return {offset, size, signature};
}

}  // namespace

DWORD LinkFile::HeaderValue(std::size_t offset) const
{
    DWORD value = 0;
    BoundedBytes(header.data(), header.size()).U32(offset, value);
    return value;
}

void LinkFile::SetHeaderValue(std::size_t offset, DWORD value) { PutU32(header.data() + offset, value); }

WORD LinkFile::HeaderWord(std::size_t offset) const
{
    WORD value = 0;
    BoundedBytes(header.data(), header.size()).U16(offset, value);
    return value;
}

void LinkFile::SetHeaderWord(std::size_t offset, WORD value) { PutU16(header.data() + offset, value); }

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
    DWORD signature = 0;
    BoundedBytes(block, size).U32(DataBlockSignatureField, signature);
    if (!FindBlock(signature, same)) {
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
    std::memcpy(link.header.data() + LinkClassIdOffset, &CLSID_ShellLink, sizeof(CLSID));
    link.SetHeaderValue(LinkShowCommandOffset, SW_SHOWNORMAL);
    return link;
}

}  // namespace shell32
