// The LinkInfo structure of a link target: where the target lies on a fixed
// drive or on a network share. Strings that the ANSI code page cannot hold
// follow again in UTF-16, in the longer header's fields.

#include "targetencoding.h"

namespace shell32 {

namespace {

constexpr DWORD HeaderSize = 0x1C;
constexpr DWORD HeaderSizeWithUnicode = 0x24;
constexpr DWORD VolumeIDAndLocalBasePath = 0x1;
constexpr DWORD CommonNetworkRelativeLinkAndPathSuffix = 0x2;

constexpr DWORD DRIVE_FIXED = 3;
constexpr DWORD VolumeIDSize = 0x11;  // the header and an empty label
constexpr DWORD VolumeLabelOffset = 0x10;

constexpr DWORD ValidNetType = 0x2;
constexpr DWORD NetworkLinkHeaderSize = 0x14;
constexpr DWORD NetworkLinkHeaderSizeWithUnicode = 0x1C;

// Field offsets in the LinkInfo header.
constexpr SIZE_T LinkInfoSizeField = 0x00;
constexpr SIZE_T LocalBasePathOffsetField = 0x10;
constexpr SIZE_T CommonNetworkRelativeLinkOffsetField = 0x14;
constexpr SIZE_T CommonPathSuffixOffsetField = 0x18;
constexpr SIZE_T LocalBasePathOffsetUnicodeField = 0x1C;
constexpr SIZE_T CommonPathSuffixOffsetUnicodeField = 0x20;

void PutU32(Bytes& bytes, SIZE_T at, SIZE_T value)
{
    for (int index = 0; index < 4; ++index)
        bytes[at + index] = static_cast<BYTE>(value >> (8 * index));
}

void AlignToEven(Bytes& bytes)
{
    if (bytes.size() % 2 != 0)
        bytes.push_back(0);
}

bool Representable(std::u16string_view text)
{
    bool exact;
    ToAnsi(text, &exact);
    return exact;
}

// The header with its fixed fields; the offsets are filled in as the parts
// follow. A volume ID, when there is one, comes right after the header.
Bytes StartLinkInfo(bool unicode, DWORD flags, bool hasVolumeID)
{
    DWORD headerSize = unicode ? HeaderSizeWithUnicode : HeaderSize;
    Bytes info;
    AppendU32(info, 0);
    AppendU32(info, headerSize);
    AppendU32(info, flags);
    AppendU32(info, hasVolumeID ? headerSize : 0);
    info.resize(headerSize, 0);
    return info;
}

// The ANSI path suffix; with unicode, the UTF-16 local base path (when there
// is one) and the UTF-16 suffix after it; then the structure's size.
void FinishLinkInfo(Bytes& info, bool unicode, std::u16string_view suffix, std::u16string_view localBasePath)
{
    PutU32(info, CommonPathSuffixOffsetField, info.size());
    AppendAnsi(info, suffix);
    if (unicode) {
        AlignToEven(info);
        if (!localBasePath.empty()) {
            PutU32(info, LocalBasePathOffsetUnicodeField, info.size());
            AppendWide(info, localBasePath);
        }
        PutU32(info, CommonPathSuffixOffsetUnicodeField, info.size());
        AppendWide(info, suffix);
    }
    PutU32(info, LinkInfoSizeField, info.size());
}

}  // namespace

Bytes BuildLocalLinkInfo(std::u16string_view path)
{
    bool unicode = !Representable(path);
    Bytes info = StartLinkInfo(unicode, VolumeIDAndLocalBasePath, true);
    AppendU32(info, VolumeIDSize);
    AppendU32(info, DRIVE_FIXED);
    AppendU32(info, 0);  // serial number
    AppendU32(info, VolumeLabelOffset);
    info.push_back(0);  // the label, empty
    PutU32(info, LocalBasePathOffsetField, info.size());
    AppendAnsi(info, path);
    FinishLinkInfo(info, unicode, u"", path);
    return info;
}

Bytes BuildNetworkLinkInfo(std::u16string_view netName, std::u16string_view suffix)
{
    bool unicode = !Representable(netName) || !Representable(suffix);
    bool unicodeNetName = !Representable(netName);
    Bytes info = StartLinkInfo(unicode, CommonNetworkRelativeLinkAndPathSuffix, false);
    SIZE_T link = info.size();
    PutU32(info, CommonNetworkRelativeLinkOffsetField, link);
    AppendU32(info, 0);
    AppendU32(info, ValidNetType);
    AppendU32(info, unicodeNetName ? NetworkLinkHeaderSizeWithUnicode : NetworkLinkHeaderSize);
    AppendU32(info, 0);  // no device name
    AppendU32(info, WNNC_NET_LANMAN);
    if (unicodeNetName) {
        AppendU32(info, 0);  // the UTF-16 net name's offset, below
        AppendU32(info, 0);  // no device name
    }
    AppendAnsi(info, netName);
    if (unicodeNetName) {
        AlignToEven(info);
        PutU32(info, link + NetworkLinkHeaderSize, info.size() - link);
        AppendWide(info, netName);
    }
    PutU32(info, link, info.size() - link);
    FinishLinkInfo(info, unicode, suffix, u"");
    return info;
}

}  // namespace shell32
