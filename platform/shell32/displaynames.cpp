// Display names of the shell's root folders, asked for by a one-item list.

#include <iterator>

#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"
#include "platform/guids.h"
#include "platform/shell32.h"

namespace {

struct FolderName {
    GUID folder;
    const char16_t* name;
};

constexpr FolderName FolderNames[] = {
    {CLSID_MyComputer, u"This PC"},
    {CLSID_NetworkPlaces, u"Network"},
    {CLSID_NetworkExplorerFolder, u"Network"},
    {CLSID_RecycleBin, u"Recycle Bin"},
    {CLSID_ControlPanel, u"Control Panel"},
    {CLSID_ControlPanelCategories, u"Control Panel"},
    {CLSID_LibrariesFolder, u"Libraries"},
    {CLSID_QuickAccess, u"Quick access"},
    {CLSID_OneDrive, u"OneDrive"},
    {CLSID_Internet, u"Internet Explorer"},
    {CLSID_MyDocuments, u"Documents"},
    {CLSID_UsersFilesFolder, u"User's Files"},
    {CLSID_Printers, u"Printers"},
    {CLSID_HomeGroup, u"Homegroup"},
    {CLSID_NetworkConnections, u"Network Connections"},
};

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
    for (const FolderName& known : FolderNames) {
        if (!(known.folder == folder))
            continue;
        std::size_t length = 0;
        for (; known.name[length] != 0 && length + 1 < std::size(info->szDisplayName); ++length)
            info->szDisplayName[length] = known.name[length];
        info->szDisplayName[length] = 0;
        return 1;
    }
    return 0;
}
