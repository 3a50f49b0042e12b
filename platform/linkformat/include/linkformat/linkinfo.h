// The LinkInfo structure: where the target lies, as a volume and a local base
// path, or as a network share; a common path suffix for both. Its strings are
// ANSI, or UTF-16 where the longer header (36 bytes) gives their offsets.
#pragma once

#include <optional>
#include <string>

#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"
#include "linkformat/text.h"

namespace linkformat {

// The text that a pair of offsets names within `holder`: the UTF-16 one when
// its offset is nonzero and not inside the fixed part, else the ANSI one when
// its offset is not inside the fixed part; nothing when neither is.
[[nodiscard]] std::optional<TextAt> OffsetText(const BoundedBytes& holder, DWORD fixedSize, DWORD ansiOffset,
                                               DWORD unicodeOffset);

// The VolumeID structure, over its bytes to the end of the LinkInfo.
class VolumeView {
public:
    explicit VolumeView(BoundedBytes bytes) : bytes_(bytes) {}
    BoundedBytes Bytes() const { return bytes_; }

    [[nodiscard]] std::optional<DWORD> Size() const { return bytes_.U32(VolumeIDSizeField); }
    [[nodiscard]] std::optional<DWORD> DriveType() const { return bytes_.U32(DriveTypeField); }
    [[nodiscard]] std::optional<DWORD> SerialNumber() const { return bytes_.U32(DriveSerialNumberField); }
    [[nodiscard]] std::optional<DWORD> LabelOffset() const { return bytes_.U32(VolumeLabelOffsetField); }
    // The UTF-16 label's offset, which follows when the label offset is 0x14.
    [[nodiscard]] std::optional<DWORD> LabelOffsetUnicode() const { return bytes_.U32(VolumeLabelOffsetUnicodeField); }

    struct Label {
        bool present = true;  // false: a UTF-16 label announced at offset 0
        std::optional<TextAt> text;  // nothing: the offset lies inside the fixed part (an empty label)
        DWORD ansiOffset = 0;        // the pair of offsets that `text` was chosen from
        DWORD unicodeOffset = 0;
    };
    // The label; nothing when the bytes end before its offsets.
    [[nodiscard]] std::optional<Label> VolumeLabel() const;

private:
    BoundedBytes bytes_;
};

// The CommonNetworkRelativeLink structure, over its bytes (to the end of the
// LinkInfo, or its own size: see LinkInfoView). A net name offset past the
// shorter header says that the UTF-16 offsets follow.
class NetworkView {
public:
    explicit NetworkView(BoundedBytes bytes) : bytes_(bytes) {}
    BoundedBytes Bytes() const { return bytes_; }

    [[nodiscard]] std::optional<DWORD> Size() const { return bytes_.U32(NetworkLinkSizeField); }
    [[nodiscard]] std::optional<DWORD> Flags() const { return bytes_.U32(NetworkLinkFlagsField); }
    [[nodiscard]] std::optional<DWORD> NetNameOffset() const { return bytes_.U32(NetNameOffsetField); }
    [[nodiscard]] std::optional<DWORD> DeviceNameOffset() const { return bytes_.U32(DeviceNameOffsetField); }
    [[nodiscard]] std::optional<DWORD> ProviderType() const { return bytes_.U32(NetworkProviderTypeField); }
    bool HasUnicodeNames() const;

    // Each name: nothing when the bytes end before its offsets; inside, as OffsetText.
    struct Name {
        std::optional<TextAt> text;
        DWORD ansiOffset = 0;  // the pair of offsets that `text` was chosen from
        DWORD unicodeOffset = 0;
    };
    [[nodiscard]] std::optional<Name> NetName() const;
    [[nodiscard]] std::optional<Name> DeviceName() const;

private:
    [[nodiscard]] std::optional<Name> NameAt(std::optional<DWORD> ansiOffset, std::size_t unicodeField) const;
    BoundedBytes bytes_;
};

class LinkInfoView {
public:
    // The structure in `bytes` (its size field first, and no more than it
    // says); nothing when they are shorter than the 28-byte header.
    [[nodiscard]] static std::optional<LinkInfoView> Read(BoundedBytes bytes);

    BoundedBytes Bytes() const { return bytes_; }
    DWORD Size() const { return *bytes_.U32(LinkInfoSizeField); }
    DWORD HeaderSize() const { return *bytes_.U32(LinkInfoHeaderSizeField); }
    DWORD Flags() const { return *bytes_.U32(LinkInfoFlagsField); }
    DWORD VolumeIDOffset() const { return *bytes_.U32(VolumeIDOffsetField); }
    DWORD LocalBasePathOffset() const { return *bytes_.U32(LocalBasePathOffsetField); }
    DWORD NetworkOffset() const { return *bytes_.U32(CommonNetworkRelativeLinkOffsetField); }
    DWORD CommonPathSuffixOffset() const { return *bytes_.U32(CommonPathSuffixOffsetField); }
    // The longer header gives UTF-16 offsets: the ANSI or Unicode choice.
    bool HasUnicodeOffsets() const { return HeaderSize() >= LinkInfoHeaderSizeWithUnicode; }
    // 0 in the shorter header; nothing when the longer one is announced but cut.
    [[nodiscard]] std::optional<DWORD> LocalBasePathOffsetUnicode() const;
    [[nodiscard]] std::optional<DWORD> CommonPathSuffixOffsetUnicode() const;

    bool HasVolumeAndLocalBasePath() const { return (Flags() & VolumeIDAndLocalBasePath) != 0; }
    bool HasNetwork() const { return (Flags() & CommonNetworkRelativeLinkAndPathSuffix) != 0; }

    // The volume when the flags announce it and its offset is nonzero.
    std::optional<VolumeView> Volume() const;
    // The network part when the flags announce it and its offset is nonzero,
    // over the bytes to the end of the LinkInfo.
    std::optional<NetworkView> Network() const;

    // The local base path and the suffix, chosen as OffsetText chooses with the
    // 28-byte fixed part; the outer nothing when a Unicode offset is announced but cut.
    [[nodiscard]] std::optional<std::optional<TextAt>> LocalBasePath() const;
    [[nodiscard]] std::optional<std::optional<TextAt>> CommonPathSuffix() const;

    // The whole target that the structure names, as the shell reads it: every
    // offset past the header that the structure declares, the Unicode strings
    // winning, the local path winning over the network one, the suffix joined
    // with a backslash; empty when the structure names none. ANSI strings are
    // read in the code page.
    std::u16string Path(UINT codePage = AnsiCodePage) const;

private:
    explicit LinkInfoView(BoundedBytes bytes) : bytes_(bytes) {}
    BoundedBytes bytes_;
};

}  // namespace linkformat
