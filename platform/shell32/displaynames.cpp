// Display names of the shell's root folders, asked for by a one-item list.

#include <iterator>

#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "platform/guids.h"
#include "platform/shell32.h"

namespace {

// The folder of a list that holds one GUID item: a root item (type 0x1F) or
// one below the root (0x2E), the high bit aside; the list is well-formed.
bool SingleGuidItem(const BYTE* list, GUID& folder)
{
    WORD size = 0;
    BoundedBytes(list, sizeof size).U16(0, size);
    if (size != GuidItemSize)
        return false;
    // The item and the end marker that must follow it.
    const BoundedBytes item(list, GuidItemSize + IDListEndMarkerSize);
    BYTE type = 0;
    WORD next = 0;
    item.Byte(ItemTypeOffset, type);
    item.U16(GuidItemSize, next);
    type &= GuidItemTypeBits;
    if ((type != RootItemType && type != NamespaceItemType) || next != 0)
        return false;
    return item.Guid(GuidItemGuidOffset, folder);
}

}  // namespace

// Only the display name of a root folder given as an item ID list is known:
// flags SHGFI_PIDL | SHGFI_DISPLAYNAME and nothing else. Any other request
// fails with 0 and leaves the record as it was.
DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD, SHFILEINFOW* info, UINT infoSize, UINT flags)
{
    if (path == nullptr || info == nullptr || infoSize < sizeof(SHFILEINFOW) ||
        flags != (SHGFI_PIDL | SHGFI_DISPLAYNAME))
        return 0;
    GUID folder;
    if (!SingleGuidItem(reinterpret_cast<const BYTE*>(path), folder))
        return 0;
    const char16_t* name = ShellFolderDisplayName(folder);
    if (!name)
        return 0;
    std::size_t length = 0;
    for (; name[length] != 0 && length + 1 < std::size(info->szDisplayName); ++length)
        info->szDisplayName[length] = name[length];
    info->szDisplayName[length] = 0;
    return 1;
}
