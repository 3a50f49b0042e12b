// The LinkInfo structure of a link target: where the target lies on a fixed
// drive or on a network share. Strings that the ANSI code page cannot hold
// follow again in UTF-16, in the longer header's fields.

#include "targetencoding.h"
#include "platform/kernel32.h"

namespace shell32 {

namespace {

constexpr DWORD VolumeIDSize = linkformat::VolumeIDHeaderSize + 1;  // the header and an empty label

// Writes an offset or a size into a field of the structure built so far.
void PutField(Bytes& bytes, SIZE_T at, SIZE_T value) { PutU32(bytes.data() + at, static_cast<DWORD>(value)); }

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
    DWORD headerSize = unicode ? linkformat::LinkInfoHeaderSizeWithUnicode : linkformat::LinkInfoHeaderSize;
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
    PutField(info, linkformat::CommonPathSuffixOffsetField, info.size());
    AppendAnsi(info, suffix);
    if (unicode) {
        AlignToEven(info);
        if (!localBasePath.empty()) {
            PutField(info, linkformat::LocalBasePathOffsetUnicodeField, info.size());
            AppendWide(info, localBasePath);
        }
        PutField(info, linkformat::CommonPathSuffixOffsetUnicodeField, info.size());
        AppendWide(info, suffix);
    }
    PutField(info, linkformat::LinkInfoSizeField, info.size());
}

}  // namespace

Bytes BuildLocalLinkInfo(std::u16string_view path)
{
    bool unicode = !Representable(path);
    Bytes info = StartLinkInfo(unicode, linkformat::VolumeIDAndLocalBasePath, true);
    AppendU32(info, VolumeIDSize);
    AppendU32(info, DRIVE_FIXED);
    AppendU32(info, 0);  // serial number
    AppendU32(info, linkformat::VolumeIDHeaderSize);  // the label follows the header
    info.push_back(0);  // the label, empty
    PutField(info, linkformat::LocalBasePathOffsetField, info.size());
    AppendAnsi(info, path);
    FinishLinkInfo(info, unicode, u"", path);
    return info;
}

Bytes BuildNetworkLinkInfo(std::u16string_view netName, std::u16string_view suffix)
{
    bool unicode = !Representable(netName) || !Representable(suffix);
    bool unicodeNetName = !Representable(netName);
    Bytes info = StartLinkInfo(unicode, linkformat::CommonNetworkRelativeLinkAndPathSuffix, false);
    SIZE_T link = info.size();
    PutField(info, linkformat::CommonNetworkRelativeLinkOffsetField, link);
    AppendU32(info, 0);
    AppendU32(info, linkformat::ValidNetType);
    AppendU32(info, unicodeNetName ? linkformat::NetworkLinkHeaderSizeWithUnicode : linkformat::NetworkLinkHeaderSize);
    AppendU32(info, 0);  // no device name
    AppendU32(info, WNNC_NET_LANMAN);
    if (unicodeNetName) {
        AppendU32(info, 0);  // the UTF-16 net name's offset, below
        AppendU32(info, 0);  // no device name
    }
    AppendAnsi(info, netName);
    if (unicodeNetName) {
        AlignToEven(info);
        PutField(info, link + linkformat::NetNameOffsetUnicodeField, info.size() - link);
        AppendWide(info, netName);
    }
    PutField(info, link, info.size() - link);
    FinishLinkInfo(info, unicode, suffix, u"");
    return info;
}

}  // namespace shell32
