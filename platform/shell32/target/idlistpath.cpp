// From an item ID list, perhaps read from an untrusted file, back to the path
// that it stands for. Every read stays within the list's buffer and within its
// item; a list of any shape that is not understood gives no path.

#include "targetencoding.h"

namespace shell32 {

namespace {

BYTE ItemType(const BoundedBytes& item)
{
    BYTE type = 0;
    item.Byte(ItemTypeOffset, type);
    return type;
}

// The items up to the end marker (or the end of the buffer). False when an
// item is shorter than its header or runs past the buffer.
bool SplitItems(const BoundedBytes& list, std::vector<BoundedBytes>& items)
{
    WORD size;
    for (SIZE_T offset = 0; list.U16(offset, size) && size != 0; offset += size) {
        BoundedBytes item;
        if (size <= ItemTypeOffset || !list.Part(offset, size, item))
            return false;
        items.push_back(item);
    }
    return true;
}

bool GuidItem(const BoundedBytes& item, BYTE type, GUID& folder)
{
    return item.size() == GuidItemSize && (ItemType(item) & GuidItemTypeBits) == type && item.Guid(GuidItemGuidOffset, folder);
}

bool DriveRoot(const BoundedBytes& item, std::u16string& path)
{
    BYTE type = ItemType(item), letter = 0, colon = 0, backslash = 0;
    bool isDrive = (type & ItemClassBits) == DriveItemClass && (type & GuidItemTypeBits) != NamespaceItemType &&
                   item.Byte(DriveItemTextOffset, letter) && item.Byte(DriveItemTextOffset + 1, colon) &&
                   item.Byte(DriveItemTextOffset + 2, backslash);
    if (!isDrive || !((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) || colon != ':' ||
        backslash != '\\')
        return false;
    path = {static_cast<char16_t>(letter), u':', u'\\'};
    return true;
}

bool IsNetworkItem(const BoundedBytes& item)
{
    return (ItemType(item) & ItemClassBits) == NetworkItemClass;
}

// The name of a network item: its UTF-16 form when it has one, else its ANSI form.
bool NetworkName(const BoundedBytes& item, std::u16string& name)
{
    BYTE flags;
    SIZE_T next;
    if (!item.Byte(NetworkItemFlagsOffset, flags) || !ReadAnsi(item, NetworkItemNameOffset, name, &next))
        return false;
    if (!(flags & NetworkHasWideStrings))
        return true;
    std::u16string skipped, wide;
    if ((flags & NetworkHasDescription) && !ReadAnsi(item, next, skipped, &next))
        return true;
    if ((flags & NetworkHasComment) && !ReadAnsi(item, next, skipped, &next))
        return true;
    if (item.Wide(next, wide))
        name = wide;
    return true;
}

// The long name in the item's extension block, found through the block's
// offset in the item's last two bytes.
bool LongName(const BoundedBytes& item, std::u16string& name)
{
    WORD offset, size, version;
    DWORD signature;
    BoundedBytes extension, text;
    if (!item.U16(item.size() - 2, offset) || offset < FileSystemItemNameOffset || !item.U16(offset, size) ||
        size < FileEntryExtensionHeaderSize + 2 || !item.Part(offset, size, extension) || !extension.U16(2, version) ||
        !extension.U32(4, signature) || signature != FileEntryExtensionSignature)
        return false;
    // The block's last two bytes are the offset, not text.
    extension.Part(0, size - 2, text);
    for (const FileEntryLongName& known : FileEntryLongNames)
        if (known.version == version)
            return text.Wide(known.offset, name) && !name.empty();
    return false;
}

bool FileSystemName(const BoundedBytes& item, bool shortNames, std::u16string& name)
{
    BYTE type = ItemType(item);
    if ((type & ItemClassBits) != FileSystemItemClass || item.size() <= FileSystemItemNameOffset)
        return false;
    if (!shortNames && LongName(item, name))
        return true;
    bool read = (type & FileSystemWideShortName) ? item.Wide(FileSystemItemNameOffset, name)
                                                    : ReadAnsi(item, FileSystemItemNameOffset, name);
    return read && !name.empty();
}

// The root of a file-system path: "C:\" or "\\server\share"; `next` is the
// first item below it. False when the items below the root folder name none.
bool FileSystemRoot(const GUID& root, const std::vector<BoundedBytes>& items, std::u16string& path, SIZE_T& next)
{
    if (root == CLSID_MyComputer) {
        next = 2;
        return DriveRoot(items[1], path);
    }
    if (root == CLSID_NetworkPlaces) {
        for (next = 1; next < items.size() && IsNetworkItem(items[next]); ++next) {
        }
        return next > 1 && NetworkName(items[next - 1], path) && path.starts_with(u"\\\\") &&
               path.size() > 2;
    }
    return false;
}

}  // namespace

std::u16string PathFromIDList(const BYTE* list, SIZE_T size, bool shortNames)
{
    std::vector<BoundedBytes> items;
    GUID root;
    if (!SplitItems(BoundedBytes(list, size), items) || items.empty() || !GuidItem(items[0], RootItemType, root))
        return {};
    std::u16string path;
    SIZE_T next;
    // A namespace target (This PC, a control panel, an app) has no file-system
    // path; the caller may take one from the LinkInfo instead.
    if (items.size() == 1 || !FileSystemRoot(root, items, path, next))
        return {};
    for (; next < items.size(); ++next) {
        std::u16string name;
        if (!FileSystemName(items[next], shortNames, name))
            return {};
        if (path.back() != u'\\')
            path += u'\\';
        path += name;
    }
    return path;
}

}  // namespace shell32
