// The shell items of a link target's item ID list, laid out as the platform
// writes them (Windows XP's layout for file-system items).

#include "targetencoding.h"
#include "platform/kernel32.h"

namespace shell32 {

namespace {

// The extension block that the platform writes: the oldest version, as
// Windows XP does.
constexpr linkformat::FileEntryLongName WrittenLongName = linkformat::FileEntryLongNames[0];

// The sort order that the desktop gives its root folders; 0x80 for the others.
struct RootSortOrder {
    GUID folder;
    BYTE order;
};
constexpr RootSortOrder RootSortOrders[] = {
    {CLSID_MyComputer, 0x50},
    {CLSID_NetworkPlaces, 0x58},
    {CLSID_NetworkExplorerFolder, 0x58},
    {CLSID_ControlPanelCategories, 0x70},
    {CLSID_UsersFilesFolder, 0x44},
    {CLSID_Internet, 0x68},
};
constexpr BYTE OtherRootSortOrder = 0x80;

void AppendGuidItem(Bytes& list, BYTE type, BYTE order, const GUID& folder)
{
    AppendU16(list, linkformat::GuidItemSize);
    list.push_back(type);
    list.push_back(order);
    AppendGuid(list, folder);
}

// Writes the item's size into its first two bytes once the item is complete.
void FinishItem(Bytes& list, SIZE_T start)
{
    PutU16(list.data() + start, static_cast<WORD>(list.size() - start));
}

// A network item: the name, the provider as description, the strings again in
// UTF-16 when the ANSI code page cannot hold the name, and the provider type's
// high word last. `kindFlags` is the platform's value for this kind of item.
void AppendNetworkItem(Bytes& list, BYTE type, BYTE reserved, BYTE kindFlags, std::u16string_view name)
{
    bool representable;
    ToAnsi(name, &representable);
    SIZE_T start = list.size();
    AppendU16(list, 0);
    list.push_back(type);
    list.push_back(reserved);
    list.push_back(static_cast<BYTE>(linkformat::NetworkHasDescription | kindFlags | (representable ? 0 : linkformat::NetworkHasWideStrings)));
    AppendAnsi(list, name);
    AppendAnsi(list, NetworkProviderName);
    if (!representable) {
        AppendWide(list, name);
        AppendWide(list, NetworkProviderName);
    }
    AppendU16(list, static_cast<WORD>(WNNC_NET_LANMAN >> 16));
    FinishItem(list, start);
}

}  // namespace

void AppendRootItem(Bytes& list, const GUID& folder)
{
    BYTE order = OtherRootSortOrder;
    for (const RootSortOrder& known : RootSortOrders)
        if (known.folder == folder)
            order = known.order;
    AppendGuidItem(list, linkformat::RootItemType, order, folder);
}

void AppendNamespaceItem(Bytes& list, const GUID& folder)
{
    AppendGuidItem(list, linkformat::NamespaceItemType, 0, folder);
}

void AppendDriveItem(Bytes& list, WCHAR letter)
{
    SIZE_T start = list.size();
    AppendU16(list, linkformat::DriveItemSize);
    list.push_back(linkformat::DriveItemType);
    list.push_back(static_cast<BYTE>(letter));
    list.push_back(':');
    list.push_back('\\');
    list.resize(start + linkformat::DriveItemSize, 0);
}

void AppendServerItem(Bytes& list, std::u16string_view server)
{
    AppendNetworkItem(list, linkformat::ServerItemType, 0x00, 0x02, server);
}

void AppendShareItem(Bytes& list, std::u16string_view share)
{
    AppendNetworkItem(list, linkformat::ShareItemType, 0x01, 0x01, share);
}

// size, type, 0, file size, DOS date and time, attributes, the 8.3 name
// padded to an even offset, then the extension block with the long
// name, which ends with the block's offset in the item.
void AppendFileSystemItem(Bytes& list, std::u16string_view name, bool directory)
{
    SIZE_T start = list.size();
    AppendU16(list, 0);
    list.push_back(directory ? linkformat::DirectoryItemType : linkformat::FileItemType);
    list.push_back(0);
    AppendU32(list, 0);
    AppendU32(list, 0);
    AppendU16(list, static_cast<WORD>(directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE));
    AppendAnsi(list, ShortName(name));
    if ((list.size() - start) % 2 != 0)
        list.push_back(0);

    SIZE_T extension = list.size();
    AppendU16(list, 0);
    AppendU16(list, WrittenLongName.version);
    AppendU32(list, linkformat::FileEntryExtensionSignature);
    AppendU32(list, 0);  // creation date and time
    AppendU32(list, 0);  // access date and time
    AppendU16(list, static_cast<WORD>(WrittenLongName.offset));
    AppendU16(list, 0);  // no localized name
    AppendWide(list, name);
    AppendU16(list, static_cast<WORD>(extension - start));
    FinishItem(list, extension);
    FinishItem(list, start);
}

}  // namespace shell32
