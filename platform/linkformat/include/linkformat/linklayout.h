// The layout of a link file, named once for every reader and writer of its
// bytes: the header, the LinkInfo structure and its parts, the shell items of
// the item ID list, and the extra data blocks. All values are little-endian.
#pragma once

#include <cstddef>

#include "platform/guids.h"
#include "platform/shelltypes.h"

namespace linkformat {

// The 76-byte header at the start of a link file.
#pragma pack(push, 1)
struct tagSHELL_LINK_HEADER {
    DWORD HeaderSize;
    CLSID LinkCLSID;
    DWORD LinkFlags;
    DWORD FileAttributes;
    FILETIME CreationTime;
    FILETIME AccessTime;
    FILETIME WriteTime;
    DWORD FileSize;
    INT IconIndex;
    DWORD ShowCommand;
    WORD HotKey;
    WORD Reserved1;
    DWORD Reserved2;
    DWORD Reserved3;
};
#pragma pack(pop)
using SHELL_LINK_HEADER = tagSHELL_LINK_HEADER;

inline constexpr std::size_t LinkHeaderSize = 76;
inline constexpr std::size_t LinkClassIdOffset = 4;
inline constexpr std::size_t LinkFlagsOffset = 20;
inline constexpr std::size_t LinkFileAttributesOffset = 24;
inline constexpr std::size_t LinkFileSizeOffset = 52;
inline constexpr std::size_t LinkIconIndexOffset = 56;
inline constexpr std::size_t LinkShowCommandOffset = 60;
inline constexpr std::size_t LinkHotkeyOffset = 64;
static_assert(sizeof(SHELL_LINK_HEADER) == LinkHeaderSize);
static_assert(offsetof(SHELL_LINK_HEADER, LinkCLSID) == LinkClassIdOffset);
static_assert(offsetof(SHELL_LINK_HEADER, LinkFlags) == LinkFlagsOffset);
static_assert(offsetof(SHELL_LINK_HEADER, FileAttributes) == LinkFileAttributesOffset);
static_assert(offsetof(SHELL_LINK_HEADER, FileSize) == LinkFileSizeOffset);
static_assert(offsetof(SHELL_LINK_HEADER, IconIndex) == LinkIconIndexOffset);
static_assert(offsetof(SHELL_LINK_HEADER, ShowCommand) == LinkShowCommandOffset);
static_assert(offsetof(SHELL_LINK_HEADER, HotKey) == LinkHotkeyOffset);

// The longest string, ID list or block list count that a 16-bit size field holds.
inline constexpr std::size_t LinkMaxCount = 0xFFFF;

// The largest link file that is read: no real link comes near it, and it keeps
// what a hostile file can make the reader hold in memory small.
inline constexpr ULONGLONG MaxLinkFileBytes = 64ull * 1024 * 1024;

// The LinkInfo structure: its header's fields (each a 32-bit value), the two
// header sizes, and its flags. Offsets in the header count from the start of
// the structure.
inline constexpr std::size_t LinkInfoSizeField = 0x00;
inline constexpr std::size_t LinkInfoHeaderSizeField = 0x04;
inline constexpr std::size_t LinkInfoFlagsField = 0x08;
inline constexpr std::size_t VolumeIDOffsetField = 0x0C;
inline constexpr std::size_t LocalBasePathOffsetField = 0x10;
inline constexpr std::size_t CommonNetworkRelativeLinkOffsetField = 0x14;
inline constexpr std::size_t CommonPathSuffixOffsetField = 0x18;
inline constexpr std::size_t LocalBasePathOffsetUnicodeField = 0x1C;   // in the longer header only
inline constexpr std::size_t CommonPathSuffixOffsetUnicodeField = 0x20;
inline constexpr DWORD LinkInfoHeaderSize = 0x1C;
inline constexpr DWORD LinkInfoHeaderSizeWithUnicode = 0x24;
inline constexpr DWORD VolumeIDAndLocalBasePath = 0x1;
inline constexpr DWORD CommonNetworkRelativeLinkAndPathSuffix = 0x2;

// The VolumeID structure. A label offset of 0x14 says that the label is in
// UTF-16, at the offset that follows.
inline constexpr std::size_t VolumeIDSizeField = 0x00;
inline constexpr std::size_t DriveTypeField = 0x04;
inline constexpr std::size_t DriveSerialNumberField = 0x08;
inline constexpr std::size_t VolumeLabelOffsetField = 0x0C;
inline constexpr std::size_t VolumeLabelOffsetUnicodeField = 0x10;
inline constexpr DWORD VolumeIDHeaderSize = 0x10;
inline constexpr DWORD VolumeLabelOffsetForUnicode = 0x14;

// The CommonNetworkRelativeLink structure. A net name offset past the shorter
// header says that the UTF-16 offsets follow.
inline constexpr std::size_t NetworkLinkSizeField = 0x00;
inline constexpr std::size_t NetworkLinkFlagsField = 0x04;
inline constexpr std::size_t NetNameOffsetField = 0x08;
inline constexpr std::size_t DeviceNameOffsetField = 0x0C;
inline constexpr std::size_t NetworkProviderTypeField = 0x10;
inline constexpr std::size_t NetNameOffsetUnicodeField = 0x14;
inline constexpr std::size_t DeviceNameOffsetUnicodeField = 0x18;
inline constexpr DWORD NetworkLinkHeaderSize = 0x14;
inline constexpr DWORD NetworkLinkHeaderSizeWithUnicode = 0x1C;
inline constexpr DWORD ValidDevice = 0x1;
inline constexpr DWORD ValidNetType = 0x2;

// Shell items: each starts with its 16-bit size (the size field included) and
// its type byte; a size of 0 is the list's end marker.
inline constexpr std::size_t ItemTypeOffset = 2;
inline constexpr std::size_t IDListEndMarkerSize = 2;

inline constexpr BYTE RootItemType = 0x1F;       // a GUID item at the head of the list
inline constexpr BYTE NamespaceItemType = 0x2E;  // a GUID item below the root
inline constexpr BYTE DriveItemType = 0x2F;
inline constexpr BYTE ServerItemType = 0x42;
inline constexpr BYTE ShareItemType = 0xC3;
inline constexpr BYTE DirectoryItemType = 0x31;
inline constexpr BYTE FileItemType = 0x32;
// A type's class is its bits 0x70; the GUID item types are compared without
// the high bit.
inline constexpr BYTE ItemClassBits = 0x70;
inline constexpr BYTE DriveItemClass = 0x20;
inline constexpr BYTE FileSystemItemClass = 0x30;
inline constexpr BYTE NetworkItemClass = 0x40;
inline constexpr BYTE GuidItemTypeBits = 0x7F;

inline constexpr WORD GuidItemSize = 20;
inline constexpr std::size_t GuidItemGuidOffset = 4;

inline constexpr WORD DriveItemSize = 25;
inline constexpr std::size_t DriveItemTextOffset = 3;  // "C:\"

// Network items: flags, then the NUL-terminated name; a description and a
// comment follow when their flags say so, then the strings again in UTF-16.
inline constexpr std::size_t NetworkItemFlagsOffset = 4;
inline constexpr std::size_t NetworkItemNameOffset = 5;
inline constexpr BYTE NetworkHasDescription = 0x80;
inline constexpr BYTE NetworkHasComment = 0x40;
inline constexpr BYTE NetworkHasWideStrings = 0x10;

// File-system items: the 8.3 name from this offset (UTF-16 when the type has
// the bit below), then the extension block that holds the long name, found
// through the offset in the item's last two bytes.
inline constexpr std::size_t FileSystemItemNameOffset = 14;

// The delegate item: its data's size, then "CFSF" and the inner item.
inline constexpr BYTE DelegateItemType = 0x74;
inline constexpr std::size_t DelegateDataSizeOffset = 4;
inline constexpr std::size_t DelegateSignatureOffset = 6;
inline constexpr DWORD DelegateSignature = 0x46534643;  // "CFSF"
inline constexpr std::size_t DelegateInnerItemOffset = 10;

// The URI item: flags, the size of the data before the URL (with two more
// bytes, all four zero when there is none), then the URL.
inline constexpr BYTE UriItemType = 0x61;
inline constexpr std::size_t UriFlagsOffset = 3;
inline constexpr std::size_t UriDataSizeOffset = 4;
inline constexpr std::size_t UriTextOffset = 8;
inline constexpr BYTE UriWideText = 0x80;
inline constexpr BYTE FileSystemWideShortName = 0x04;
inline constexpr DWORD FileEntryExtensionSignature = 0xBEEF0004;
// The extension block that a GUID item may carry after its 20 bytes: its
// size, version and signature, 4 bytes, then two FILETIMEs.
inline constexpr DWORD GuidItemTimesSignature = 0xBEEF0025;
inline constexpr std::size_t GuidItemTimesOffsets[] = {12, 20};
inline constexpr std::size_t FileEntryExtensionHeaderSize = 8;  // size, version, signature
// Where each version of the extension block keeps the long name.
struct FileEntryLongName {
    WORD version;
    std::size_t offset;
};
inline constexpr FileEntryLongName FileEntryLongNames[] = {{3, 0x14}, {7, 0x26}, {8, 0x2A}, {9, 0x2E}};

// Extra data blocks: a 32-bit size (the size field included) and a signature.
// A size below 4 is the terminal block that ends the list.
inline constexpr std::size_t DataBlockSizeField = 0;
inline constexpr std::size_t DataBlockSignatureField = 4;
inline constexpr std::size_t DataBlockHeaderSize = sizeof(DATABLOCK_HEADER);
inline constexpr DWORD TerminalBlockLimit = 4;
static_assert(offsetof(DATABLOCK_HEADER, dwSignature) == DataBlockSignatureField);

// An entry whose signature is this holds a whole block behind its own header.
inline constexpr DWORD WrappingBlockSignature = 0xFFFFFFFF;

// The blocks that carry a path in both code pages.
inline constexpr std::size_t ExpSzAnsiOffset = offsetof(EXP_SZ_LINK, szTarget);
inline constexpr std::size_t ExpSzWideOffset = offsetof(EXP_SZ_LINK, swzTarget);
static_assert(ExpSzAnsiOffset == 8 && ExpSzWideOffset == 268);

// The console block.
inline constexpr std::size_t ConsoleFaceNameOffset = 44;
inline constexpr std::size_t ConsoleQuickEditOffset = 116;
inline constexpr std::size_t ConsoleInsertModeOffset = 120;
inline constexpr DWORD ConsoleBlockSize = 204;

// The special folder block.
inline constexpr std::size_t SpecialFolderIdOffset = offsetof(EXP_SPECIAL_FOLDER, idSpecialFolder);
inline constexpr std::size_t SpecialFolderItemOffset = offsetof(EXP_SPECIAL_FOLDER, cbOffset);
inline constexpr DWORD SpecialFolderBlockSize = sizeof(EXP_SPECIAL_FOLDER);

// The tracker block: a length from offset 8 on, a version, the machine's
// NetBIOS name (16 bytes), then four GUIDs.
inline constexpr std::size_t TrackerLengthOffset = 8;
inline constexpr std::size_t TrackerVersionOffset = 12;
inline constexpr std::size_t TrackerMachineOffset = 16;
inline constexpr std::size_t TrackerMachineSize = 16;
inline constexpr std::size_t TrackerVolumeOffset = 32;
inline constexpr std::size_t TrackerObjectOffset = 48;
inline constexpr std::size_t TrackerBirthVolumeOffset = 64;
inline constexpr std::size_t TrackerBirthObjectOffset = 80;

}  // namespace linkformat
