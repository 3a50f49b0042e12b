// From an item ID list, perhaps read from an untrusted file, back to the path
// that it stands for. Every read stays within the list's buffer and within its
// item; a list of any shape that is not understood gives no path.

#include <algorithm>
#include <optional>
#include <variant>

#include "linkformat/shellitem.h"
#include "linktarget.h"
#include "shell32/itemspath.h"

namespace shell32 {

namespace {

using linkformat::IdListView;
using linkformat::ShellItem;

// Whether the buffer holds the items up to the end marker (or its own end):
// an item that it cuts does not fit, a size field that it cuts ends the list.
bool ItemsFit(const IdListView& list)
{
    const IdListView::Extent extent = list.Measure();
    return extent.end != linkformat::IdListEnd::Cut || list.Bytes().size() - extent.itemBytes < sizeof(WORD);
}

// The root folder that the list starts with: a GUID item of its own size only.
std::optional<GUID> RootFolder(const ShellItem& item)
{
    const auto* folder = std::get_if<linkformat::FolderShellItem>(&item.contents);
    if (!folder || folder->kind != linkformat::FolderShellItem::Root || item.item.Size() != linkformat::GuidItemSize)
        return std::nullopt;
    return folder->clsid;
}

bool DriveRoot(const ShellItem& item, std::u16string& path)
{
    const auto* volume = std::get_if<linkformat::VolumeShellItem>(&item.contents);
    if (!volume)
        return false;
    const std::u16string root = volume->name.substr(0, 3);
    if (root.size() != 3 || !((root[0] >= u'A' && root[0] <= u'Z') || (root[0] >= u'a' && root[0] <= u'z')) ||
        root[1] != u':' || root[2] != u'\\')
        return false;
    path = root;
    return true;
}

bool IsNetworkItem(const ShellItem& item)
{
    return (item.type & linkformat::ItemClassBits) == linkformat::NetworkItemClass;
}

// A file entry's name, long or 8.3; nothing for another item or an empty name.
const std::u16string* FileSystemName(const ShellItem& item, bool shortNames)
{
    const auto* entry = std::get_if<linkformat::FileEntryShellItem>(&item.contents);
    if (!entry)
        return nullptr;
    const std::u16string& name = shortNames ? entry->shortName : entry->DisplayName();
    return name.empty() ? nullptr : &name;
}

// The root of a file-system path: "C:\" or "\\server\share"; `next` is the
// first item below it. False when the items below the root folder name none.
bool FileSystemRoot(const GUID& root, std::span<const ShellItem> items, std::u16string& path, SIZE_T& next)
{
    if (root == CLSID_MyComputer) {
        next = 2;
        return DriveRoot(items[1], path);
    }
    if (root == CLSID_NetworkPlaces) {
        for (next = 1; next < items.size() && IsNetworkItem(items[next]); ++next) {
        }
        if (next == 1)
            return false;
        const auto* share = std::get_if<linkformat::NetworkItem>(&items[next - 1].contents);
        if (!share)
            return false;
        path = share->location;
        return path.starts_with(u"\\\\") && path.size() > 2;
    }
    return false;
}

}  // namespace

std::u16string PathFromIDList(const BYTE* list, SIZE_T size, bool shortNames)
{
    const IdListView view(linkformat::BoundedBytes(list, size));
    if (!ItemsFit(view))
        return {};
    return PathFromShellItems(linkformat::DecodeShellItems(view), shortNames);
}

std::u16string PathFromIDListItems(const IdListView& list, std::span<const ShellItem> items, bool shortNames)
{
    return ItemsFit(list) ? PathFromShellItems(items, shortNames) : std::u16string();
}

std::u16string PathFromShellItems(std::span<const ShellItem> items, bool shortNames)
{
    // An item shorter than its header is not understood.
    if (items.empty() || std::any_of(items.begin(), items.end(), [](const ShellItem& item) {
            return item.item.Size() <= linkformat::ItemTypeOffset;
        }))
        return {};
    std::optional<GUID> root = RootFolder(items[0]);
    if (!root)
        return {};
    std::u16string path;
    SIZE_T next;
    // A namespace target (This PC, a control panel, an app) has no file-system
    // path; the caller may take one from the LinkInfo instead.
    if (items.size() == 1 || !FileSystemRoot(*root, items, path, next))
        return {};
    // Every name below the root is checked and measured, then appended.
    std::size_t length = path.size();
    for (SIZE_T index = next; index < items.size(); ++index) {
        const std::u16string* name = FileSystemName(items[index], shortNames);
        if (!name)
            return {};
        length += 1 + name->size();
    }
    path.reserve(length);
    for (; next < items.size(); ++next) {
        if (path.back() != u'\\')
            path += u'\\';
        path += *FileSystemName(items[next], shortNames);
    }
    return path;
}

}  // namespace shell32
