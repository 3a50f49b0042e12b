// A link file's extra data blocks as its bytes hold them, and a link with many
// blocks to work on, for the front end's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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
    using testsupport::PutU16;
    using testsupport::PutU32;
    auto append = [](Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); };
    const Bytes thisPc = {0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10, 0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
    Bytes file;
    PutU32(file, 76);
    append(file, {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46});
    PutU32(file, 0x1 | 0x80 | 0x200 | 0x4000);  // IDLIST, UNICODE, EXP_SZ, EXP_ICON_SZ
    PutU32(file, 0x20);                         // FILE_ATTRIBUTE_ARCHIVE
    file.resize(60, 0);
    PutU32(file, 1);  // SW_SHOWNORMAL
    file.resize(76, 0);

    Bytes root = {20, 0, 0x1F, 0x50};
    append(root, thisPc);
    Bytes drive(25, 0);
    drive[0] = 25, drive[2] = 0x2F, drive[3] = 'C', drive[4] = ':', drive[5] = '\\';
    PutU16(file, static_cast<unsigned>(root.size() + drive.size() + 2));
    append(file, root);
    append(file, drive);
    PutU16(file, 0);

    auto block = [&](unsigned long signature, const Bytes& data) {
        PutU32(file, 8 + data.size());
        PutU32(file, signature);
        append(file, data);
    };
    // The 260 narrow and 260 wide characters of an environment block.
    auto environment = [](const std::string& path) {
        Bytes data(780, 0);
        for (std::size_t i = 0; i < path.size(); ++i)
            data[i] = data[260 + 2 * i] = static_cast<unsigned char>(path[i]);
        return data;
    };
    block(0xA0000001, environment("%windir%\\notepad.exe"));
    block(0xA0000007, environment("%SystemRoot%\\notepad.exe"));
    Bytes special;
    PutU32(special, 0x25);  // CSIDL_SYSTEM
    PutU32(special, 20);    // the drive item
    block(0xA0000005, special);
    Bytes known = thisPc;
    PutU32(known, 0);
    block(0xA000000B, known);
    Bytes tracker;
    PutU32(tracker, 0x58);
    PutU32(tracker, 0);
    testsupport::PutText(tracker, "desktop");
    tracker.resize(24, 0);
    tracker.resize(88, 0x5A);  // the volume and object identifiers
    block(0xA0000003, tracker);
    Bytes storage;
    PutU32(storage, 0);  // no property sets
    block(0xA0000009, storage);
    PutU32(file, 0);
    return file;
}

// Writes the rich link into the folder under `name` and returns its path.
inline fs::path WriteRichLink(const testsupport::TempDir& dir, const std::string& name = "link.lnk")
{
    const fs::path target = dir / name;
    testsupport::WriteBytes(target, RichLink());
    return target;
}

}  // namespace frontendtest
