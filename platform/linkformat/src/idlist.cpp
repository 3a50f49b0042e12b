/*
 * Takes shell item ID lists apart and decodes several kinds of item in them. ReadIdListItem cuts
 * one item out of the list's bytes, Measure walks a whole list and tells how it ended, and the
 * remaining readers turn a single item into fields. Most of those test the item's type first and
 * return nothing when it is another kind or a required part does not fit, while optional parts are
 * left empty. Delegate items wrap another item, so ReadDelegateItem passes the inner one to
 * ReadFileEntryItem and takes the extension from the outer one.
 */
#include "linkformat/idlist.h"

namespace linkformat {

namespace {

// A half that lies past the end becomes 0 instead of failing the item, so a cut timestamp does not
// cost the caller the other fields.
DosDateTime DosDateTimeAt(const BoundedBytes& bytes, std::size_t offset)
{
    return {bytes.U16(offset).value_or(0), bytes.U16(offset + 2).value_or(0)};
}

constexpr std::size_t FileEntrySizeOffset = 4;
constexpr std::size_t FileEntryModifiedOffset = 8;
constexpr std::size_t FileEntryAttributesOffset = 12;
constexpr BYTE FileEntryDirectoryBit = 0x01;
constexpr std::size_t ExtensionVersionOffset = 2;
constexpr std::size_t ExtensionSignatureOffset = 4;
constexpr std::size_t ExtensionCreatedOffset = 8;
constexpr std::size_t ExtensionAccessedOffset = 12;
// The file reference takes eight bytes: four low and two high bytes of the entry number, then two
// of the sequence number.
constexpr std::size_t ExtensionFileReferenceOffset = 0x14;
constexpr WORD FileReferenceVersion = 7;
// The localized name's size field: before the long name in version 3, after
// the file reference from version 7.
constexpr std::size_t LocalizedNameSizeOffsetVersion3 = 0x12;
constexpr std::size_t LocalizedNameSizeOffset = 0x24;

// The extension block that the offset in the item's last two bytes points at.
std::optional<FileEntryItem::Extension> ReadExtension(const BoundedBytes& item)
{
    // An offset that points before the name would lie among the item's fixed fields, so it cannot
    // be that of an extension block.
    std::optional<WORD> offset = item.size() >= 2 ? item.U16(item.size() - 2) : std::nullopt;
    if (!offset || *offset < FileSystemItemNameOffset)
        return std::nullopt;
    std::optional<WORD> size = item.U16(*offset);
    // The extra 2 stands for the trailing offset. It also keeps the subtraction of 2 from the size
    // further down from going below zero.
    if (!size || *size < FileEntryExtensionHeaderSize + 2)
        return std::nullopt;
    std::optional<BoundedBytes> block = item.Part(*offset, *size);
    if (!block)
        return std::nullopt;
    std::optional<WORD> version = block->U16(ExtensionVersionOffset);
    std::optional<DWORD> signature = block->U32(ExtensionSignatureOffset);
    // An absent signature compares unequal too, so this one test covers both a missing and a
    // different one.
    if (!version || signature != FileEntryExtensionSignature)
        return std::nullopt;
    FileEntryItem::Extension extension;
    extension.version = *version;
    extension.created = DosDateTimeAt(*block, ExtensionCreatedOffset);
    extension.accessed = DosDateTimeAt(*block, ExtensionAccessedOffset);
    // The block's last two bytes are the offset, not text.
    const BoundedBytes text = *block->Part(0, *size - 2);
    // The table gives the place of the long name by version. A version without a row keeps its two
    // times but gets no names.
    for (const FileEntryLongName& known : FileEntryLongNames) {
        if (known.version != *version)
            continue;
        const TextAt longName = TextIn(text, known.offset, TextEncoding::Utf16);
        extension.longName = longName.Terminated();
        // The size serves only as a sign that a localized name is there; its value is not used as
        // a length.
        const std::optional<WORD> localizedSize =
            text.U16(*version >= FileReferenceVersion ? LocalizedNameSizeOffset : LocalizedNameSizeOffsetVersion3);
        // The localized name has no offset of its own and starts where the long name ends, so
        // without that end it cannot be found.
        const std::optional<std::size_t> end = longName.End();
        if (localizedSize && *localizedSize != 0 && end)
            extension.localizedName = TextIn(text, known.offset + *end,
                                             *version >= FileReferenceVersion ? TextEncoding::Utf16 : TextEncoding::Ansi);
    }
    if (*version >= FileReferenceVersion) {
        std::optional<DWORD> low = text.U32(ExtensionFileReferenceOffset);
        std::optional<WORD> high = text.U16(ExtensionFileReferenceOffset + 4);
        // The high part must be widened before the shift, as shifting a 32-bit value by 32 is
        // undefined. High 1 and low 5 give 0x100000005.
        if (low && high)
            extension.mftEntry = static_cast<ULONGLONG>(*high) << 32 | *low;
        extension.mftSequence = text.U16(ExtensionFileReferenceOffset + 6);
    }
    return extension;
}

}  // namespace

// The size field counts itself, which is why the item is cut from `at` and not from behind the
// field. A zero size, a missing one and an item that runs past the end all give nothing here;
// Measure tells these cases apart. `base` turns the position in the list into an offset in the
// file: base 78 and at 20 give 98.
std::optional<IdListItem> ReadIdListItem(const BoundedBytes& bytes, std::size_t base, std::size_t at,
                                         std::size_t position)
{
    std::optional<WORD> size = bytes.U16(at);
    std::optional<BoundedBytes> item = size && *size != 0 ? bytes.Part(at, *size) : std::nullopt;
    if (!item)
        return std::nullopt;
    return IdListItem{base + at, position, *item};
}

IdListView::Extent IdListView::Measure() const
{
    Extent extent;
    for (const IdListItem& item : *this) {
        extent.itemBytes += item.bytes.size();
        ++extent.items;
    }
    // Items lie end to end from 0, so the sum of their sizes is where the walk stopped. With items
    // of 20 and 25 bytes, a list of 45 bytes ends with its bytes, while one of 47 is a Marker if
    // the two bytes at 45 are zero and Cut otherwise.
    if (extent.itemBytes == bytes_.size())
        extent.end = IdListEnd::EndOfBytes;
    else
        extent.end = bytes_.U16(extent.itemBytes) == WORD{0} ? IdListEnd::Marker : IdListEnd::Cut;
    return extent;
}

std::optional<std::array<ULONGLONG, 2>> ReadGuidItemTimes(const IdListItem& item)
{
    const BYTE type = item.Type().value_or(0) & GuidItemTypeBits;
    if (type != RootItemType && type != NamespaceItemType)
        return std::nullopt;
    // The times are in a block appended to the GUID item, which begins with its own size and has
    // its signature at byte 4.
    const BoundedBytes block = item.bytes.From(GuidItemSize);
    const std::optional<WORD> size = block.U16(0);
    const std::optional<BoundedBytes> whole = size ? block.Part(0, *size) : std::nullopt;
    if (!whole || whole->U32(ExtensionSignatureOffset) != GuidItemTimesSignature)
        return std::nullopt;
    const std::optional<ULONGLONG> first = whole->U64(GuidItemTimesOffsets[0]);
    const std::optional<ULONGLONG> second = whole->U64(GuidItemTimesOffsets[1]);
    if (!first || !second)
        return std::nullopt;
    return std::array<ULONGLONG, 2>{*first, *second};
}

std::optional<GUID> GuidItemFolder(const IdListItem& item, BYTE type)
{
    std::optional<BYTE> stored = item.Type();
    // The size must match exactly, so an item longer than the plain form, such as one with the
    // times block appended, is turned down.
    if (item.Size() != GuidItemSize || !stored || (*stored & GuidItemTypeBits) != type)
        return std::nullopt;
    return item.bytes.Guid(GuidItemGuidOffset);
}

// The type is not tested here, so the caller must already know that the item is a drive.
TextAt DriveItemText(const IdListItem& item) { return TextIn(item.bytes, DriveItemTextOffset, TextEncoding::Ansi); }

std::optional<FileEntryItem> ReadFileEntryItem(const IdListItem& item)
{
    std::optional<BYTE> type = item.Type();
    // The size test requires at least one byte of name. An item that ends right after the fixed
    // fields is rejected.
    if (!type || (*type & ItemClassBits) != FileSystemItemClass || item.Size() <= FileSystemItemNameOffset)
        return std::nullopt;
    FileEntryItem entry;
    entry.type = *type;
    entry.isDirectory = (*type & FileEntryDirectoryBit) != 0;
    entry.fileSize = item.bytes.U32(FileEntrySizeOffset).value_or(0);
    entry.modified = DosDateTimeAt(item.bytes, FileEntryModifiedOffset);
    entry.attributes = item.bytes.U16(FileEntryAttributesOffset).value_or(0);
    entry.shortName = TextIn(item.bytes, FileSystemItemNameOffset,
                             (*type & FileSystemWideShortName) != 0 ? TextEncoding::Utf16 : TextEncoding::Ansi);
    // An item without a readable extension is still a file entry; the field then stays empty.
    entry.extension = ReadExtension(item.bytes);
    return entry;
}

const std::u16string& FileEntryDisplayName(const FileEntryItem& entry, const std::u16string& shortName)
{
    // An empty long name counts as none. The result refers either into `entry` or to `shortName`,
    // so both must outlive it, and a temporary must not be passed for a result that is kept.
    const bool hasLongName = entry.extension && entry.extension->longName && !entry.extension->longName->empty();
    return hasLongName ? *entry.extension->longName : shortName;
}

const std::u16string& FileEntryShortName(const FileEntryItem& entry, const std::u16string& shortName, UINT codePage,
                                         std::u16string& scratch)
{
    // `shortName` is taken to be the text in AnsiCodePage already, so only another code page needs
    // a new decoding.
    if (codePage == AnsiCodePage)
        return shortName;
    std::optional<std::u16string> decoded = entry.shortName.Terminated(codePage);
    if (!decoded)
        return shortName;
    // The result may refer to `scratch`, so it holds only until the caller changes or destroys
    // that string.
    scratch = std::move(*decoded);
    return scratch;
}

std::optional<DelegateParts> ReadDelegateParts(const IdListItem& item)
{
    if (item.Type() != DelegateItemType || item.bytes.U32(DelegateSignatureOffset) != DelegateSignature)
        return std::nullopt;
    const std::optional<WORD> dataSize = item.bytes.U16(DelegateDataSizeOffset);
    const std::optional<WORD> innerSize = item.bytes.U16(DelegateInnerItemOffset);
    // The inner item begins with its own size, so the size is read from, and the item cut at, the
    // same offset.
    const std::optional<BoundedBytes> inner =
        innerSize ? item.bytes.Part(DelegateInnerItemOffset, *innerSize) : std::nullopt;
    if (!dataSize || !inner)
        return std::nullopt;
    // The data size counts from the signature, and the two class identifiers follow the data. A
    // data size of 0x30 puts the delegate's at signature + 0x30 and the item's 16 bytes later, at
    // + 0x40.
    const std::optional<GUID> delegateClsid = item.bytes.Guid(DelegateSignatureOffset + *dataSize);
    const std::optional<GUID> itemClsid = item.bytes.Guid(DelegateSignatureOffset + *dataSize + sizeof(GUID));
    if (!delegateClsid || !itemClsid)
        return std::nullopt;
    // The inner item's offset is moved along with it, so it still names a place in the file rather
    // than in the outer item.
    return DelegateParts{IdListItem{item.offset + DelegateInnerItemOffset, 0, *inner}, *delegateClsid, *itemClsid};
}

std::optional<DelegateItem> ReadDelegateItem(const IdListItem& item)
{
    const std::optional<DelegateParts> parts = ReadDelegateParts(item);
    std::optional<FileEntryItem> entry = parts ? ReadFileEntryItem(parts->inner) : std::nullopt;
    if (!entry)
        return std::nullopt;
    // The extension's offset is in the last two bytes of the outer item and counts from its start.
    // This replaces whatever ReadFileEntryItem found through the inner item alone.
    entry->extension = ReadExtension(item.bytes);
    return DelegateItem{parts->delegateClsid, parts->itemClsid, *entry};
}

std::optional<UriItem> ReadUriItem(const IdListItem& item, UINT codePage)
{
    const std::optional<BYTE> flags = item.bytes.Byte(UriFlagsOffset);
    // Only the form with a zero data size is taken, since the text is read from a fixed offset.
    if (item.Type() != UriItemType || !flags || item.bytes.U32(UriDataSizeOffset) != DWORD{0})
        return std::nullopt;
    const std::optional<std::u16string> url =
        TextIn(item.bytes, UriTextOffset, (*flags & UriWideText) != 0 ? TextEncoding::Utf16 : TextEncoding::Ansi)
            .Terminated(codePage);
    if (!url)
        return std::nullopt;
    return UriItem{*flags, *url};
}

std::optional<NetworkItem> ReadNetworkItem(const IdListItem& item, UINT codePage)
{
    std::optional<BYTE> type = item.Type();
    std::optional<BYTE> flags = item.bytes.Byte(NetworkItemFlagsOffset);
    if (!type || (*type & ItemClassBits) != NetworkItemClass || !flags)
        return std::nullopt;
    // The location is the one string an item must have; without it there is nothing to return.
    std::optional<TerminatedBytes> location = item.bytes.Narrow(NetworkItemNameOffset);
    if (!location)
        return std::nullopt;
    NetworkItem network;
    network.flags = *flags;
    network.location = DecodeAnsi(location->text, codePage);
    // The description and the comment follow when their flags say so; what
    // cannot be read ends the item there.
    std::optional<std::size_t> next = location->next;
    // `next` is the cursor through strings that carry no offsets. A string whose flag is clear
    // takes no room and leaves it in place, while one that cannot be read clears it, so that later
    // strings are not read from a wrong position.
    auto readAnsi = [&](BYTE flag, std::optional<std::u16string>& text) {
        if (!next || (*flags & flag) == 0)
            return;
        std::optional<TerminatedBytes> read = item.bytes.Narrow(*next);
        if (read)
            text = DecodeAnsi(read->text, codePage);
        next = read ? std::optional<std::size_t>(read->next) : std::nullopt;
    };
    // The order of the calls is the order of the strings in the item. With the comment flag alone
    // set, the comment is read right behind the location.
    readAnsi(NetworkHasDescription, network.description);
    readAnsi(NetworkHasComment, network.comments);
    if ((*flags & NetworkHasWideStrings) != 0 && next) {
        // The wide location replaces the ANSI one when it can be read; otherwise the ANSI one
        // stays.
        if (std::optional<std::u16string> wide = TextIn(item.bytes, *next, TextEncoding::Utf16).Terminated())
            network.location = *wide;
    }
    return network;
}

}  // namespace linkformat
