// From a LinkInfo structure, perhaps read from an untrusted file, back to the
// path that it names. Every offset is checked against the structure's bounds;
// a malformed structure names no path.

#include "targetencoding.h"

namespace shell32 {

namespace {

struct LinkInfoHeader {
    DWORD headerSize = 0;
    DWORD flags = 0;
    DWORD localBasePathOffset = 0;
    DWORD networkLinkOffset = 0;
    DWORD suffixOffset = 0;
    DWORD localBasePathOffsetUnicode = 0;
    DWORD suffixOffsetUnicode = 0;
};

// A string of the structure: the UTF-16 one when its offset is given, else the
// ANSI one. Offsets point past the header, into the structure.
bool ReadString(const BoundedBytes& info, DWORD headerSize, DWORD ansiOffset, DWORD wideOffset,
                std::u16string& text)
{
    if (wideOffset != 0)
        return wideOffset >= headerSize && info.Wide(wideOffset, text);
    return ansiOffset >= headerSize && ReadAnsi(info, ansiOffset, text);
}

bool ReadHeader(const BoundedBytes& info, LinkInfoHeader& header)
{
    if (!info.U32(LinkInfoHeaderSizeField, header.headerSize) || header.headerSize < LinkInfoHeaderSize ||
        header.headerSize > info.size())
        return false;
    info.U32(LinkInfoFlagsField, header.flags);
    info.U32(LocalBasePathOffsetField, header.localBasePathOffset);
    info.U32(CommonNetworkRelativeLinkOffsetField, header.networkLinkOffset);
    info.U32(CommonPathSuffixOffsetField, header.suffixOffset);
    if (header.headerSize >= LinkInfoHeaderSizeWithUnicode) {
        info.U32(LocalBasePathOffsetUnicodeField, header.localBasePathOffsetUnicode);
        info.U32(CommonPathSuffixOffsetUnicodeField, header.suffixOffsetUnicode);
    }
    return true;
}

// The net name of the CommonNetworkRelativeLink structure.
bool NetName(const BoundedBytes& info, const LinkInfoHeader& header, std::u16string& name)
{
    DWORD size, netNameOffset, netNameOffsetUnicode = 0;
    BoundedBytes link;
    if (header.networkLinkOffset < header.headerSize || !info.U32(header.networkLinkOffset, size) ||
        size < NetworkLinkHeaderSize || !info.Part(header.networkLinkOffset, size, link) ||
        !link.U32(NetNameOffsetField, netNameOffset))
        return false;
    if (netNameOffset > NetworkLinkHeaderSize)
        link.U32(NetNameOffsetUnicodeField, netNameOffsetUnicode);
    return ReadString(link, NetworkLinkHeaderSize, netNameOffset, netNameOffsetUnicode, name) && !name.empty();
}

}  // namespace

std::u16string PathFromLinkInfo(const BYTE* linkInfo, SIZE_T size)
{
    BoundedBytes whole(linkInfo, size), info;
    DWORD infoSize;
    LinkInfoHeader header;
    if (!whole.U32(LinkInfoSizeField, infoSize) || !whole.Part(0, infoSize, info) || !ReadHeader(info, header))
        return {};
    // A structure without a suffix offset has no suffix.
    std::u16string base, suffix;
    bool hasSuffix = header.suffixOffset != 0 || header.suffixOffsetUnicode != 0;
    if (hasSuffix && !ReadString(info, header.headerSize, header.suffixOffset, header.suffixOffsetUnicode, suffix))
        return {};
    if (header.flags & VolumeIDAndLocalBasePath) {
        if (!ReadString(info, header.headerSize, header.localBasePathOffset, header.localBasePathOffsetUnicode, base) ||
            base.empty())
            return {};
        if (!suffix.empty() && base.back() != u'\\')
            base += u'\\';
        return base + suffix;
    }
    if (header.flags & CommonNetworkRelativeLinkAndPathSuffix) {
        if (!NetName(info, header, base))
            return {};
        return suffix.empty() ? base : base + u'\\' + suffix;
    }
    return {};
}

}  // namespace shell32
