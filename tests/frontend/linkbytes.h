// A link file's extra data blocks as its bytes hold them, and a link with many
// blocks to work on, for the front end's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "linkbuild.h"
#include "linkreader.h"
#include "testsupport.h"

namespace frontendtest {

using testsupport::Bytes;
using testsupport::U32At;
using Block = testsupport::LinkSections::Block;
namespace fs = std::filesystem;

// The extra data blocks in file order.
inline std::vector<Block> ExtraDataBlocks(const Bytes& file) { return testsupport::ReadLinkSections(file).blocks; }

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

// A link to C:\ through This PC with six extra data blocks: SZ_LINK, SZ_ICON,
// SPECIALFOLDER, KNOWNFOLDER, TRACKER and PROPERTYSTORAGE (no VISTAPIDL);
// over a kilobyte, as Windows writes such links.
inline Bytes RichLink()
{
    using namespace linkbuild;
    const Bytes thisPc = GuidBytes("20D04FE0-3AEA-1069-A2D8-08002B30309D");
    HeaderFields header;
    header.flags = 0x1 | 0x80 | 0x200 | 0x4000;  // IDLIST, UNICODE, EXP_SZ, EXP_ICON_SZ
    const Bytes root = Item(0x1F, Bytes{0x50} + thisPc);
    const Bytes drive = Item(0x2F, Sized(Narrow("C:\\", false), 22));
    // The 260 narrow and 260 wide characters of an environment block.
    auto environment = [](const std::string& path) { return Sized(Narrow(path), 260) + Sized(Wide(path), 520); };
    const Bytes tracker = U32(0x58) + U32(0) + Sized(Narrow("desktop"), 16) +
                          Bytes(64, 0x5A);  // the machine, then the volume and object identifiers
    // frontendtest's Block is the reader's record of a block; these are the builder's.
    using linkbuild::Block;
    return Header(header) + StoredIDList({root, drive}) + Block(0xA0000001, environment("%windir%\\notepad.exe")) +
           Block(0xA0000007, environment("%SystemRoot%\\notepad.exe")) +
           Block(0xA0000005, U32(0x25) + U32(20)) +  // CSIDL_SYSTEM, below the drive item
           Block(0xA000000B, thisPc + U32(0)) + Block(0xA0000003, tracker) +
           Block(0xA0000009, U32(0)) +  // no property sets
           TerminalBlock();
}

// Writes the rich link into the folder under `name` and returns its path.
inline fs::path WriteRichLink(const testsupport::TempDir& dir, const std::string& name = "link.lnk")
{
    const fs::path target = dir / name;
    testsupport::WriteBytes(target, RichLink());
    return target;
}

}  // namespace frontendtest
