/*
 * Reads the LinkInfo structure of a shell link with its volume and network parts, following
 * offsets that count from the start of the structure or part holding them. There are two ways of
 * reading: the view methods report what is stored and tell an unreadable field from an absent
 * string, while Path, through ShellString and ShellNetName, builds one target path and gives an
 * empty string as soon as a needed piece fails. LinkInfoView::Read must come first, as it trims
 * the bytes to the structure's stated size and so bounds the later reads.
 */
#include "linkformat/linkinfo.h"

namespace linkformat {

namespace {

// The shell's reading of a string that a pair of offsets names: the UTF-16 one
// when its offset is given, else the ANSI one; each past the header and ended
// by its NUL within the bytes.
std::optional<std::u16string> ShellString(const BoundedBytes& holder, DWORD headerSize, DWORD ansiOffset,
                                          DWORD unicodeOffset, UINT codePage)
{
    // A given UTF-16 offset settles the choice: if its string is bad, the ANSI one is not tried.
    // OffsetText differs here, as it does fall back.
    if (unicodeOffset != 0)
        return unicodeOffset >= headerSize ? TextIn(holder, unicodeOffset, TextEncoding::Utf16).Terminated()
                                           : std::nullopt;
    return ansiOffset >= headerSize ? TextIn(holder, ansiOffset, TextEncoding::Ansi).Terminated(codePage)
                                    : std::nullopt;
}

// The net name of the network part, read within the part's own size.
std::optional<std::u16string> ShellNetName(const BoundedBytes& info, DWORD headerSize, DWORD networkOffset,
                                           UINT codePage)
{
    if (networkOffset < headerSize)
        return std::nullopt;
    std::optional<DWORD> size = info.U32(networkOffset);
    // A part at least as large as its header is what lets the net name offset below be
    // dereferenced without a test.
    if (!size || *size < NetworkLinkHeaderSize)
        return std::nullopt;
    std::optional<BoundedBytes> part = info.Part(networkOffset, *size);
    if (!part)
        return std::nullopt;
    const NetworkView network(*part);
    const DWORD netNameOffset = *network.NetNameOffset();
    const DWORD unicodeOffset = network.HasUnicodeNames() ? part->U32(NetNameOffsetUnicodeField).value_or(0) : 0;
    // The offsets count from the start of the part, so they are checked against the part's header
    // size and not the structure's.
    std::optional<std::u16string> name = ShellString(*part, NetworkLinkHeaderSize, netNameOffset, unicodeOffset, codePage);
    if (!name || name->empty())
        return std::nullopt;
    return name;
}

}  // namespace

std::optional<TextAt> OffsetText(const BoundedBytes& holder, DWORD fixedSize, DWORD ansiOffset, DWORD unicodeOffset)
{
    // An offset below the fixed size would point into the header's own fields, so it is ignored.
    // With a fixed size of 28, a UTF-16 offset of 10 and an ANSI offset of 40, the ANSI text at 40
    // is chosen.
    if (unicodeOffset != 0 && unicodeOffset >= fixedSize)
        return TextIn(holder, unicodeOffset, TextEncoding::Utf16);
    if (ansiOffset >= fixedSize)
        return TextIn(holder, ansiOffset, TextEncoding::Ansi);
    return std::nullopt;
}

std::optional<VolumeView::Label> VolumeView::VolumeLabel() const
{
    std::optional<DWORD> labelOffset = LabelOffset();
    if (!labelOffset)
        return std::nullopt;
    // One special value in the ANSI offset field says that the real offset is in the UTF-16 field.
    // Any other value is the ANSI offset itself.
    if (*labelOffset != VolumeLabelOffsetForUnicode)
        return Label{true, OffsetText(bytes_, VolumeIDHeaderSize, *labelOffset, 0), *labelOffset, 0};
    std::optional<DWORD> unicodeOffset = LabelOffsetUnicode();
    if (!unicodeOffset)
        return std::nullopt;
    // Here the fields are readable but name no label, which differs from the empty result for
    // fields that are cut off.
    if (*unicodeOffset == 0)
        return Label{false, std::nullopt, VolumeLabelOffsetForUnicode, 0};
    return Label{true, OffsetText(bytes_, VolumeIDHeaderSize, VolumeLabelOffsetForUnicode, *unicodeOffset),
                 VolumeLabelOffsetForUnicode, *unicodeOffset};
}

bool NetworkView::HasUnicodeNames() const
{
    std::optional<DWORD> netNameOffset = NetNameOffset();
    // The UTF-16 offset fields lie behind the short header. A net name that starts right after
    // that header leaves no room for them, so they exist only when it starts later.
    return netNameOffset && *netNameOffset > NetworkLinkHeaderSize;
}

std::optional<NetworkView::Name> NetworkView::NameAt(std::optional<DWORD> ansiOffset, std::size_t unicodeField) const
{
    // Zero means that the part has no UTF-16 name; an empty optional means that the field should
    // be there but cannot be read, and then no name is returned.
    std::optional<DWORD> unicodeOffset = HasUnicodeNames() ? bytes_.U32(unicodeField) : std::optional<DWORD>(0);
    if (!ansiOffset || !unicodeOffset)
        return std::nullopt;
    return Name{OffsetText(bytes_, NetworkLinkHeaderSize, *ansiOffset, *unicodeOffset), *ansiOffset, *unicodeOffset};
}

std::optional<NetworkView::Name> NetworkView::NetName() const
{
    return NameAt(NetNameOffset(), NetNameOffsetUnicodeField);
}

std::optional<NetworkView::Name> NetworkView::DeviceName() const
{
    return NameAt(DeviceNameOffset(), DeviceNameOffsetUnicodeField);
}

std::optional<LinkInfoView> LinkInfoView::Read(BoundedBytes bytes)
{
    std::optional<DWORD> size = bytes.U32(LinkInfoSizeField);
    if (!size || *size < LinkInfoHeaderSize)
        return std::nullopt;
    // Bytes behind the stated size are dropped, so that no offset can reach into the section that
    // follows.
    std::optional<BoundedBytes> structure = bytes.Part(0, *size);
    if (!structure)
        return std::nullopt;
    return LinkInfoView(*structure);
}

std::optional<DWORD> LinkInfoView::LocalBasePathOffsetUnicode() const
{
    // Zero stands for a header without this field, and an empty result for a field that lies
    // outside the bytes.
    return HasUnicodeOffsets() ? bytes_.U32(LocalBasePathOffsetUnicodeField) : std::optional<DWORD>(0);
}

std::optional<DWORD> LinkInfoView::CommonPathSuffixOffsetUnicode() const
{
    return HasUnicodeOffsets() ? bytes_.U32(CommonPathSuffixOffsetUnicodeField) : std::optional<DWORD>(0);
}

std::optional<VolumeView> LinkInfoView::Volume() const
{
    // Both the flag and a nonzero offset are needed: an offset of 0 would place the volume on top
    // of the structure's own header.
    if (!HasVolumeAndLocalBasePath() || VolumeIDOffset() == 0)
        return std::nullopt;
    // The view runs to the end of the structure and is not cut to the volume's own size.
    return VolumeView(bytes_.From(VolumeIDOffset()));
}

std::optional<NetworkView> LinkInfoView::Network() const
{
    if (!HasNetwork() || NetworkOffset() == 0)
        return std::nullopt;
    return NetworkView(bytes_.From(NetworkOffset()));
}

// The outer optional is empty when the UTF-16 offset cannot be read, the inner one when neither
// offset names a place behind the header.
std::optional<std::optional<TextAt>> LinkInfoView::LocalBasePath() const
{
    std::optional<DWORD> unicodeOffset = LocalBasePathOffsetUnicode();
    if (!unicodeOffset)
        return std::nullopt;
    return OffsetText(bytes_, LinkInfoHeaderSize, LocalBasePathOffset(), *unicodeOffset);
}

std::optional<std::optional<TextAt>> LinkInfoView::CommonPathSuffix() const
{
    std::optional<DWORD> unicodeOffset = CommonPathSuffixOffsetUnicode();
    if (!unicodeOffset)
        return std::nullopt;
    return OffsetText(bytes_, LinkInfoHeaderSize, CommonPathSuffixOffset(), *unicodeOffset);
}

std::u16string LinkInfoView::Path(UINT codePage) const
{
    // This takes the header size stored in the structure as the lower bound for its offsets, where
    // LocalBasePath and CommonPathSuffix use the fixed minimum.
    const DWORD headerSize = HeaderSize();
    if (headerSize < LinkInfoHeaderSize || headerSize > bytes_.size())
        return {};
    // The longer header lies within the bytes, so its offsets can be read.
    const DWORD suffixOffset = CommonPathSuffixOffset();
    const DWORD suffixOffsetUnicode = CommonPathSuffixOffsetUnicode().value_or(0);
    // A structure without a suffix offset has no suffix.
    std::u16string suffix;
    if (suffixOffset != 0 || suffixOffsetUnicode != 0) {
        std::optional<std::u16string> read = ShellString(bytes_, headerSize, suffixOffset, suffixOffsetUnicode, codePage);
        // A suffix that is named but unreadable voids the whole path, because the base alone would
        // point at a different target.
        if (!read)
            return {};
        suffix = *read;
    }
    // The local path is preferred when both flags are set, and if it fails the network part is not
    // tried.
    if (HasVolumeAndLocalBasePath()) {
        std::optional<std::u16string> base = ShellString(bytes_, headerSize, LocalBasePathOffset(),
                                                         LocalBasePathOffsetUnicode().value_or(0), codePage);
        if (!base || base->empty())
            return {};
        // "C:\dir" and "a.txt" get a backslash between them, while "C:\" already ends in one and
        // is left alone.
        if (!suffix.empty() && base->back() != u'\\')
            *base += u'\\';
        return *base + suffix;
    }
    if (HasNetwork()) {
        std::optional<std::u16string> netName = ShellNetName(bytes_, headerSize, NetworkOffset(), codePage);
        if (!netName)
            return {};
        // The net name is joined without a look at its last character: "\\srv\share" and "a.txt"
        // give "\\srv\share\a.txt".
        return suffix.empty() ? *netName : *netName + u'\\' + suffix;
    }
    return {};
}

}  // namespace linkformat
