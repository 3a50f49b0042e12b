#include "linkformat/shellitem.h"

#include "linkformat/linklayout.h"

namespace linkformat {

namespace {

constexpr BYTE ControlPanelItemType = 0x71;
constexpr std::size_t ControlPanelGuidOffset = 14;

ShellItemContents Folder(FolderShellItem::Kind kind, const std::optional<GUID>& clsid)
{
    if (!clsid)
        return std::monostate();
    return FolderShellItem{kind, *clsid};
}

ShellItemContents Volume(const IdListItem& item)
{
    std::optional<std::u16string> name = DriveItemText(item).Terminated();
    if (!name)
        return std::monostate();
    return VolumeShellItem{std::move(*name)};
}

ShellItemContents FileEntry(const IdListItem& item)
{
    std::optional<FileEntryItem> entry = ReadFileEntryItem(item);
    std::optional<std::u16string> shortName = entry ? entry->shortName.Terminated() : std::nullopt;
    if (!shortName)
        return std::monostate();
    return FileEntryShellItem{std::move(*entry), std::move(*shortName)};
}

ShellItemContents Delegate(const IdListItem& item)
{
    std::optional<DelegateItem> delegate = ReadDelegateItem(item);
    std::optional<std::u16string> shortName = delegate ? delegate->entry.shortName.Terminated() : std::nullopt;
    if (!shortName)
        return std::monostate();
    return DelegateShellItem{std::move(*delegate), std::move(*shortName)};
}

template <class Item>
ShellItemContents Contents(std::optional<Item> item)
{
    if (!item)
        return std::monostate();
    return std::move(*item);
}

ShellItemContents Classify(const IdListItem& item, BYTE type)
{
    // A root item may carry more than its GUID; the GUID is where it always is.
    if ((type & GuidItemTypeBits) == RootItemType)
        return Folder(FolderShellItem::Root, item.bytes.Guid(GuidItemGuidOffset));
    if (std::optional<GUID> folder = GuidItemFolder(item, NamespaceItemType))
        return FolderShellItem{FolderShellItem::Namespace, *folder};
    if (type == ControlPanelItemType)
        return Folder(FolderShellItem::ControlPanel, item.bytes.Guid(ControlPanelGuidOffset));
    if (type == DelegateItemType)
        return Delegate(item);
    if (type == UriItemType)
        return Contents(ReadUriItem(item));
    switch (type & ItemClassBits) {
    case DriveItemClass:
        if ((type & GuidItemTypeBits) == NamespaceItemType)
            return std::monostate();
        return Volume(item);
    case FileSystemItemClass:
        return FileEntry(item);
    case NetworkItemClass:
        return Contents(ReadNetworkItem(item));
    default:
        return std::monostate();
    }
}

}  // namespace

ShellItem DecodeShellItem(const IdListItem& item)
{
    const BYTE type = item.Type().value_or(0);
    return ShellItem{item, type, Classify(item, type)};
}

std::vector<ShellItem> DecodeShellItems(const IdListView& list)
{
    // Counted first: a decoded item is large to move.
    std::size_t count = 0;
    for ([[maybe_unused]] const IdListItem& item : list)
        ++count;
    std::vector<ShellItem> items;
    items.reserve(count);
    for (const IdListItem& item : list)
        items.push_back(DecodeShellItem(item));
    return items;
}

}  // namespace linkformat
