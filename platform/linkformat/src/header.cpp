/*
 * Converts the fixed 76-byte header at the start of a shell link between its bytes and
 * SHELL_LINK_HEADER. ReadHeader and WriteHeader mirror each other field by field through the same
 * offsets, so a change to one needs the same change in the other. ReadHeader tests the length
 * alone; whether the bytes really are a link is the separate question that HasShellLinkSignature
 * answers.
 */
#include "linkformat/header.h"

#include "linkformat/littleendianwriter.h"

namespace linkformat {

namespace {

// The three times are 8 bytes each, so they run from 28 to 52 without a gap.
constexpr std::size_t CreationTimeOffset = 28;
constexpr std::size_t AccessTimeOffset = 36;
constexpr std::size_t WriteTimeOffset = 44;
constexpr std::size_t Reserved1Offset = 66;
constexpr std::size_t Reserved2Offset = 68;
constexpr std::size_t Reserved3Offset = 72;

}  // namespace

// Returns whatever values the bytes hold, even a wrong size or class, so a caller that cares must
// also ask HasShellLinkSignature.
std::optional<SHELL_LINK_HEADER> ReadHeader(const BoundedBytes& file)
{
    std::optional<BoundedBytes> bytes = file.Part(0, LinkHeaderSize);
    if (!bytes)
        return std::nullopt;
    // Every field lies inside the 76 bytes.
    SHELL_LINK_HEADER header{};
    header.HeaderSize = *bytes->U32(0);
    header.LinkCLSID = *bytes->Guid(LinkClassIdOffset);
    header.LinkFlags = *bytes->U32(LinkFlagsOffset);
    header.FileAttributes = *bytes->U32(LinkFileAttributesOffset);
    header.CreationTime = *bytes->FileTime(CreationTimeOffset);
    header.AccessTime = *bytes->FileTime(AccessTimeOffset);
    header.WriteTime = *bytes->FileTime(WriteTimeOffset);
    header.FileSize = *bytes->U32(LinkFileSizeOffset);
    header.IconIndex = *bytes->I32(LinkIconIndexOffset);
    header.ShowCommand = *bytes->U32(LinkShowCommandOffset);
    header.HotKey = *bytes->U16(LinkHotkeyOffset);
    header.Reserved1 = *bytes->U16(Reserved1Offset);
    header.Reserved2 = *bytes->U32(Reserved2Offset);
    header.Reserved3 = *bytes->U32(Reserved3Offset);
    return header;
}

bool HasShellLinkSignature(const BoundedBytes& file)
{
    // An empty optional compares unequal to a value, so a file too short for either field gives
    // false. True does not promise a whole header, as the fields after the class are not looked
    // at.
    return file.U32(0) == LinkHeaderSize && file.Guid(LinkClassIdOffset) == CLSID_ShellLink;
}

HeaderBytes WriteHeader(const SHELL_LINK_HEADER& header)
{
    HeaderBytes bytes{};
    // The size is written as the structure holds it, not forced to 76, so an unusual header that
    // was read is written back unchanged.
    PutU32(bytes.data(), header.HeaderSize);
    PutGuid(bytes.data() + LinkClassIdOffset, header.LinkCLSID);
    PutU32(bytes.data() + LinkFlagsOffset, header.LinkFlags);
    PutU32(bytes.data() + LinkFileAttributesOffset, header.FileAttributes);
    PutFileTime(bytes.data() + CreationTimeOffset, header.CreationTime);
    PutFileTime(bytes.data() + AccessTimeOffset, header.AccessTime);
    PutFileTime(bytes.data() + WriteTimeOffset, header.WriteTime);
    PutU32(bytes.data() + LinkFileSizeOffset, header.FileSize);
    // The cast keeps the bit pattern of a negative index: -1 is written as FF FF FF FF.
    PutU32(bytes.data() + LinkIconIndexOffset, static_cast<DWORD>(header.IconIndex));
    PutU32(bytes.data() + LinkShowCommandOffset, header.ShowCommand);
    PutU16(bytes.data() + LinkHotkeyOffset, header.HotKey);
    PutU16(bytes.data() + Reserved1Offset, header.Reserved1);
    PutU32(bytes.data() + Reserved2Offset, header.Reserved2);
    PutU32(bytes.data() + Reserved3Offset, header.Reserved3);
    return bytes;
}

SHELL_LINK_HEADER NewHeader()
{
    // Zeroed link flags announce no optional section, so a header made here describes a link
    // without an ID list, link info or strings until a caller sets them.
    SHELL_LINK_HEADER header{};
    header.HeaderSize = LinkHeaderSize;
    header.LinkCLSID = CLSID_ShellLink;
    header.ShowCommand = SW_SHOWNORMAL;
    return header;
}

}  // namespace linkformat
