// An item ID list: shell items packed back to back, each led by its 16-bit
// size (the size field included); a size of 0 is the end marker. The view
// walks the items within the list's bytes, and typed views read the kinds of
// item that the shell writes.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"
#include "linkformat/packedwalk.h"
#include "linkformat/text.h"

namespace linkformat {

// One item: where it starts and all of its bytes, its size field first.
struct IdListItem {
    std::size_t offset = 0;  // in the file (or the buffer) that holds the list
    std::size_t position = 0;  // 0 for the first item
    BoundedBytes bytes;

    WORD Size() const { return static_cast<WORD>(bytes.size()); }
    // The type byte; nothing for an item of fewer than 3 bytes.
    std::optional<BYTE> Type() const { return bytes.Byte(ItemTypeOffset); }
    // The item's bytes after its size field.
    BoundedBytes Data() const { return bytes.From(sizeof(WORD)); }
};

// How the walk of a list ended.
enum class IdListEnd {
    Marker,      // at the end marker
    EndOfBytes,  // the items filled the bytes exactly, with no end marker
    Cut,         // a size field, or an item, runs past the end of the bytes
};

// The item at `at` of a list's bytes (an item of 1 or 2 bytes is an item too):
// nothing at the end marker, or where the size field or the item runs past the bytes.
[[nodiscard]] std::optional<IdListItem> ReadIdListItem(const BoundedBytes& bytes, std::size_t base, std::size_t at,
                                                       std::size_t position);

class IdListView {
public:
    // The list in `bytes` (from its first item; the list's own 16-bit size, in
    // a link file, is not part of it). `baseOffset` is where `bytes` start in
    // the file, for the items' offsets.
    explicit IdListView(BoundedBytes bytes, std::size_t baseOffset = 0) : bytes_(bytes), base_(baseOffset) {}

    using Iterator = PackedIterator<IdListItem, ReadIdListItem>;

    Iterator begin() const { return Iterator(bytes_, base_, 0); }
    Iterator end() const { return Iterator(); }

    struct Extent {
        std::size_t itemBytes = 0;  // the whole items from the start
        IdListEnd end = IdListEnd::Marker;
        std::size_t items = 0;
    };
    // How far the whole items reach, and what comes after them.
    Extent Measure() const;

    BoundedBytes Bytes() const { return bytes_; }
    std::size_t BaseOffset() const { return base_; }

private:
    BoundedBytes bytes_;
    std::size_t base_ = 0;
};

// A GUID item (a root item 0x1F, or 0x2E below the root, compared without the
// high bit) of its 20 bytes: the folder's class.
[[nodiscard]] std::optional<GUID> GuidItemFolder(const IdListItem& item, BYTE type);

// The two FILETIMEs of the 0xBEEF0025 block that a GUID item (0x1F, 0x2E)
// carries after its 20 bytes; nothing for an item without one.
[[nodiscard]] std::optional<std::array<ULONGLONG, 2>> ReadGuidItemTimes(const IdListItem& item);

// The drive item's "C:\" text, from its offset to the end of the item.
TextAt DriveItemText(const IdListItem& item);

// A date and time as MS-DOS keeps them: the date in the low word, the time in the high.
struct DosDateTime {
    WORD date = 0;
    WORD time = 0;
};

// A file-system item (class 0x30): a file (0x32) or a folder (0x31).
struct FileEntryItem {
    BYTE type = 0;
    bool isDirectory = false;
    DWORD fileSize = 0;
    DosDateTime modified;
    WORD attributes = 0;
    TextAt shortName;  // UTF-16 when the type says so, else ANSI; to the end of the item
    // From the extension block (0xBEEF0004), when there is one.
    struct Extension {
        WORD version = 0;
        DosDateTime created;
        DosDateTime accessed;
        std::optional<std::u16string> longName;  // a known version's, up to its NUL
        // The name the shell shows in the user's language ("@shell32.dll,-21770"
        // or the text), after the long name when its size field is nonzero:
        // ANSI before version 7, UTF-16 from it.
        std::optional<TextAt> localizedName;
        std::optional<ULONGLONG> mftEntry;         // 48 bits, version 7 and later
        std::optional<WORD> mftSequence;
    };
    std::optional<Extension> extension;
};
// Nothing when the item is not of the file-system class or has no name.
[[nodiscard]] std::optional<FileEntryItem> ReadFileEntryItem(const IdListItem& item);

// The name that the shell shows for a file entry whose short name is
// `shortName`: its long name, or the short name when it has none or an empty
// one (a reference to one of the two).
const std::u16string& FileEntryDisplayName(const FileEntryItem& entry, const std::u16string& shortName);

// A file entry's primary name in `codePage`: `shortName`, the item's own
// decoding in the default code page, when that is the one asked for; else
// decoded anew into `scratch` (or `shortName` when it has no end).
const std::u16string& FileEntryShortName(const FileEntryItem& entry, const std::u16string& shortName, UINT codePage,
                                         std::u16string& scratch);

// A delegate item (0x74): an item that a delegate folder keeps, led by
// "CFSF"; after it the delegate's CLSID and the CLSID of the item's folder.
struct DelegateParts {
    IdListItem inner;
    GUID delegateClsid{};
    GUID itemClsid{};
};
// Nothing when the item is not of that shape.
[[nodiscard]] std::optional<DelegateParts> ReadDelegateParts(const IdListItem& item);

// A delegate item whose inner item is a file entry. The extension block is the
// outer item's, where its last two bytes point.
struct DelegateItem {
    GUID delegateClsid{};
    GUID itemClsid{};
    FileEntryItem entry;
};
// Nothing when the item is not of that shape or its inner entry has no name.
[[nodiscard]] std::optional<DelegateItem> ReadDelegateItem(const IdListItem& item);

// A URI item (0x61) with no data before its URL: the flags, and the URL to its
// NUL, UTF-16 when the flags' 0x80 bit is set, else ANSI.
struct UriItem {
    BYTE flags = 0;
    std::u16string url;
};
// Nothing for another shape (the URL led by data is not read). ANSI text is
// read in the code page.
[[nodiscard]] std::optional<UriItem> ReadUriItem(const IdListItem& item, UINT codePage = AnsiCodePage);

// A network item (class 0x40): the location, and the description and comment
// that its flags announce; the UTF-16 forms when the flags say they follow.
struct NetworkItem {
    BYTE flags = 0;
    std::u16string location;
    std::optional<std::u16string> description;
    std::optional<std::u16string> comments;
};
// Nothing when the item is not of the network class or its location has no
// NUL. ANSI text is read in the code page.
[[nodiscard]] std::optional<NetworkItem> ReadNetworkItem(const IdListItem& item, UINT codePage = AnsiCodePage);

}  // namespace linkformat
