// The link file model: the flags a save writes, the packed extra data blocks.

#include "shell32linkfile.h"

#include <cstring>

#include "linkformat/datablocks.h"

namespace shell32 {

namespace {

constexpr DWORD PresenceBits = SLDF_HAS_ID_LIST | SLDF_HAS_LINK_INFO | SLDF_HAS_NAME | SLDF_HAS_RELPATH |
                               SLDF_HAS_WORKINGDIR | SLDF_HAS_ARGS | SLDF_HAS_ICONLOCATION;

linkformat::DataBlockListView BlockList(const Bytes& blocks)
{
    return linkformat::DataBlockListView(linkformat::BoundedBytes(blocks.data(), blocks.size()));
}

}  // namespace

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
            flags |= linkformat::StringSectionFlags[kind];
            anyString = true;
        }
    }
    // The Unicode bit says how the strings are stored; without strings it stays as held.
    if (anyString)
        flags = unicodeStrings ? flags | SLDF_UNICODE : flags & ~SLDF_UNICODE;
    return flags;
}

std::optional<linkformat::DataBlock> LinkFile::FindBlock(DWORD signature) const
{
    for (const linkformat::DataBlock& block : BlockList(blocks))
        if (block.signature == signature)
            return block;
    return std::nullopt;
}

void LinkFile::PutBlock(const BYTE* block, std::size_t size)
{
    // The caller's block holds at least its own header.
    const DWORD signature = *linkformat::BoundedBytes(block, size).U32(linkformat::DataBlockSignatureField);
    std::optional<linkformat::DataBlock> same = FindBlock(signature);
    if (!same) {
        blocks.insert(blocks.end(), block, block + size);
        return;
    }
    Bytes replaced;
    replaced.reserve(blocks.size() - same->size + size);
    replaced.insert(replaced.end(), blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(same->offset));
    replaced.insert(replaced.end(), block, block + size);
    replaced.insert(replaced.end(), blocks.begin() + static_cast<std::ptrdiff_t>(same->offset + same->size), blocks.end());
    blocks = std::move(replaced);
}

bool LinkFile::RemoveBlocks(DWORD signature)
{
    // The blocks that stay are moved down over those that go, in place.
    std::size_t kept = 0;
    for (const linkformat::DataBlock& block : BlockList(blocks)) {
        if (block.signature == signature)
            continue;
        if (kept != block.offset)
            std::memmove(blocks.data() + kept, blocks.data() + block.offset, block.size);
        kept += block.size;
    }
    if (kept == blocks.size())
        return false;
    blocks.resize(kept);
    return true;
}

}  // namespace shell32
