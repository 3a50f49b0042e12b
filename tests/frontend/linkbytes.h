// Reading a link file's extra data blocks straight from its bytes, and corpus
// copies to work on, for the front end's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testsupport.h"

namespace frontendtest {

using testsupport::Bytes;
namespace fs = std::filesystem;

// A link with six extra data blocks: SZ_LINK, SZ_ICON, SPECIALFOLDER,
// KNOWNFOLDER, TRACKER and PROPERTYSTORAGE (no VISTAPIDL).
inline const char* const RichLink = "Win10/Fax Recipient (1).lnk.test";

struct Block {
    std::uint32_t signature;
    std::size_t offset;
    std::size_t size;
};

inline std::uint32_t GetU32(const Bytes& bytes, std::size_t offset)
{
    if (offset + 4 > bytes.size())
        throw std::runtime_error("link ends inside a 32-bit field");
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

inline std::uint32_t GetU16(const Bytes& bytes, std::size_t offset)
{
    if (offset + 2 > bytes.size())
        throw std::runtime_error("link ends inside a 16-bit field");
    return bytes[offset] | bytes[offset + 1] << 8;
}

// The extra data blocks in file order, found by stepping over the header, the
// ID list, the LinkInfo and the string sections that the link flags announce.
inline std::vector<Block> ExtraDataBlocks(const Bytes& file)
{
    const std::uint32_t flags = GetU32(file, 20);
    std::size_t offset = 76;
    if (flags & 0x1)
        offset += 2 + GetU16(file, offset);
    if (flags & 0x2)
        offset += GetU32(file, offset);
    const std::size_t unitSize = (flags & 0x80) ? 2 : 1;
    for (std::uint32_t bit : {0x4u, 0x8u, 0x10u, 0x20u, 0x40u})
        if (flags & bit)
            offset += 2 + unitSize * GetU16(file, offset);
    std::vector<Block> blocks;
    while (offset + 4 <= file.size()) {
        const std::uint32_t size = GetU32(file, offset);
        if (size < 8)
            break;
        if (offset + size > file.size())
            throw std::runtime_error("data block runs past the end");
        blocks.push_back({GetU32(file, offset + 4), offset, size});
        offset += size;
    }
    return blocks;
}

inline std::vector<std::uint32_t> Signatures(const Bytes& file)
{
    std::vector<std::uint32_t> signatures;
    for (const Block& block : ExtraDataBlocks(file))
        signatures.push_back(block.signature);
    return signatures;
}

// The file with the bytes of the blocks of these signatures cut out.
inline Bytes WithoutBlocks(const Bytes& file, const std::vector<std::uint32_t>& signatures)
{
    Bytes result;
    std::size_t copied = 0;
    for (const Block& block : ExtraDataBlocks(file)) {
        if (std::find(signatures.begin(), signatures.end(), block.signature) == signatures.end())
            continue;
        result.insert(result.end(), file.begin() + copied, file.begin() + block.offset);
        copied = block.offset + block.size;
    }
    result.insert(result.end(), file.begin() + copied, file.end());
    return result;
}

// Copies a corpus file into the folder under `name` and returns its path.
inline fs::path CopyCorpusFile(const std::string& relative, const testsupport::TempDir& dir,
                               const std::string& name = "link.lnk")
{
    const fs::path target = dir / name;
    fs::copy_file(testsupport::CorpusDir() / relative, target);
    return target;
}

}  // namespace frontendtest
