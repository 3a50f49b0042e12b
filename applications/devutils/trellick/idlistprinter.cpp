#include "idlistprinter.h"

#include <string>

#include <cstring>
#include <vector>

#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"
#include "platform/shell32.h"
#include "visibletext.h"

namespace {

// The size field of an item that the caller knows to lie within its buffer.
WORD ItemSize(const BYTE* item)
{
    WORD size = 0;
    BoundedBytes(item, sizeof size).U16(0, size);
    return size;
}

// The number of bytes of whole items from the start of the list, and whether
// an end marker follows them inside the buffer.
struct ListExtent {
    std::size_t itemBytes = 0;
    bool terminated = false;
};

ListExtent MeasureList(const BYTE* list, std::size_t bufferSize)
{
    ListExtent extent;
    const BoundedBytes bytes(list, bufferSize);
    WORD size;
    while (bytes.U16(extent.itemBytes, size)) {
        if (size == 0) {
            extent.terminated = true;
            break;
        }
        if (size > bufferSize - extent.itemBytes)
            break;
        extent.itemBytes += size;
    }
    return extent;
}

// The display name of the GUID item at `item`, the list going on from there
// being well-formed.
void GuidItemName(const BYTE* item, WORD size, SHFILEINFOW& info)
{
    bool named = false;
    PUIDLIST_RELATIVE copy = ILClone(reinterpret_cast<PCUIDLIST_RELATIVE>(item));
    if (copy) {
        // End the copy after this item, so that it names this item alone.
        std::memset(reinterpret_cast<BYTE*>(copy) + size, 0, IDListEndMarkerSize);
        named = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(copy), 0, &info, sizeof info,
                               SHGFI_PIDL | SHGFI_DISPLAYNAME) != 0;
        ILFree(copy);
    }
    if (!named) {
        GUID guid;
        BoundedBytes(item, size).Guid(size - sizeof guid, guid);
        StringFromGUID2(guid, info.szDisplayName, 39);
    }
}

void PrintItem(const BYTE* item, WORD size, unsigned position)
{
    if (size < 3) {
        if (position != 0)
            wprintf(u" ");
        wprintf(u"[? %ub]", static_cast<unsigned>(size));
        return;
    }
    BYTE type = item[ItemTypeOffset];
    if (position != 0)
        wprintf(u" ");
    unsigned typeValue = type;
    unsigned sizeValue = size;
    if ((position == 0 && size == GuidItemSize && (type & GuidItemTypeBits) == RootItemType) ||
        (position == 1 && size == GuidItemSize && (type & GuidItemTypeBits) == NamespaceItemType)) {
        SHFILEINFOW info = {};
        GuidItemName(item, size, info);
        wprintf(u"[%.2X %ub %s]", typeValue, sizeValue, info.szDisplayName);
    } else if (position == 1 && size == DriveItemSize && (type & ItemClassBits) == DriveItemClass) {
        wprintf(u"[%.2X %ub \"%ls\"]", typeValue, static_cast<unsigned>(DriveItemSize),
                VisibleNarrowText(item + DriveItemTextOffset, size - DriveItemTextOffset, 3).c_str());
    } else if (size > FileSystemItemNameOffset && (type & ItemClassBits) == FileSystemItemClass) {
        const BYTE* text = item + FileSystemItemNameOffset;
        std::size_t available = size - FileSystemItemNameOffset;
        std::u16string name = (type & FileSystemWideShortName) != 0 ? VisibleWideText(text, available, 256)
                                                                    : VisibleNarrowText(text, available, 256);
        wprintf(u"[%.2X %ub \"%ls\"]", typeValue, sizeValue, name.c_str());
    } else {
        wprintf(u"[%.2X %ub ?]", typeValue, sizeValue);
    }
}

// Prints the items of a list whose end marker lies inside its allocation.
void PrintItems(const BYTE* list)
{
    unsigned position = 0;
    for (const BYTE* item = list; ItemSize(item) != 0; item += ItemSize(item), ++position)
        PrintItem(item, ItemSize(item), position);
}

}  // namespace

void Dump(LPCITEMIDLIST list, const char* label, std::size_t bufferSize)
{
    if (label)
        wprintf(u"%hs ", label);
    if (!list) {
        wprintf(u"[Desktop (%hs)]", "NULL");
        wprintf(u"\n");
        return;
    }
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    ListExtent extent = bufferSize == WellFormedIDList ? ListExtent{0, true} : MeasureList(bytes, bufferSize);
    if (!extent.terminated) {
        // Print the whole items from a terminated copy (the GUID items' names
        // are looked up on copies of the list), then mark where the buffer ended.
        std::vector<BYTE> terminated(bytes, bytes + extent.itemBytes);
        terminated.resize(extent.itemBytes + sizeof(WORD), 0);
        PrintItems(terminated.data());
        wprintf(extent.itemBytes != 0 ? u" %ls" : u"%ls", CutMarker);
        wprintf(u"\n");
        return;
    }
    if (ItemSize(bytes) == 0) {
        wprintf(u"[Desktop (%hs)]", "Empty");
        wprintf(u"\n");
        return;
    }
    PrintItems(bytes);
    wprintf(u"\n");
}
