/*
 * Converts GUIDs to the byte order that link files store, and the header of a data block from file
 * order to the machine's own.
 */
#include "linkbuild.h"

#include <cstring>
#include <stdexcept>

#include "platform/shelltypes.h"

namespace linkbuild {

Bytes GuidBytes(const std::string& text)
{
    std::string hex;
    for (char c : text)
        if (c != '-')
            hex += c;
    // Checked up front because the loop below takes exactly 16 pairs of digits.
    if (hex.size() != 32)
        throw std::invalid_argument("a GUID has 32 hexadecimal digits");
    Bytes raw;
    // A pair of digits makes one byte, in written order: "00021401" gives 00 02 14 01, which the
    // return turns into 01 14 02 00.
    for (std::size_t i = 0; i < 32; i += 2)
        raw.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    // The first three groups are stored little-endian.
    return Bytes{raw[3], raw[2], raw[1], raw[0], raw[5], raw[4], raw[7], raw[6]} + Bytes(raw.begin() + 8, raw.end());
}

Bytes GuidBytes(const GUID& guid)
{
    return U32(guid.Data1) + U16(guid.Data2) + U16(guid.Data3) + Bytes(guid.Data4, guid.Data4 + 8);
}

Bytes AsRecord(Bytes block)
{
    // The block must hold at least 8 bytes, as nothing here checks it. The top byte is widened
    // before its shift to keep bit 31 out of a signed int.
    auto u32At = [&block](std::size_t at) {
        return static_cast<DWORD>(block[at] | block[at + 1] << 8 | block[at + 2] << 16 |
                                  static_cast<DWORD>(block[at + 3]) << 24);
    };
    const DATABLOCK_HEADER header{u32At(0), u32At(4)};
    std::memcpy(block.data(), &header, sizeof header);
    return block;
}

}  // namespace linkbuild
