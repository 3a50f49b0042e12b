// From an item ID list, perhaps read from an untrusted file, back to the path
// that it stands for. Every read stays within the list's buffer and within its
// item; a list of any shape that is not understood gives no path.

#include <vector>

#include "linkformat/idlist.h"
#include "linktarget.h"

namespace shell32 {

namespace {

using linkformat::IdListItem;
using linkformat::IdListView;

BYTE ItemType(const IdListItem& item) { return item.Type().value_or(0); }

// The items up to the end marker (or the end of the buffer). False when an
// item is shorter than its header or runs past the buffer.
bool SplitItems(const IdListView& list, std::vector<IdListItem>& items)
{
    for (const IdListItem& item : list) {
        if (item.Size() <= linkformat::ItemTypeOffset)
            return false;
        items.push_back(item);
    }
    const IdListView::Extent extent = list.Measure();
    // A size field that the buffer cuts ends the list; an item that it cuts does not fit.
    return extent.end != linkformat::IdListEnd::Cut || list.Bytes().size() - extent.itemBytes < sizeof(WORD);
}

bool DriveRoot(const IdListItem& item, std::u16string& path)
{
    const BYTE type = ItemType(item);
    if ((type & linkformat::ItemClassBits) != linkformat::DriveItemClass || (type & linkformat::GuidItemTypeBits) == linkformat::NamespaceItemType)
        return false;
    const std::u16string root = linkformat::DriveItemText(item).UpTo(3);
    if (root.size() != 3 || !((root[0] >= u'A' && root[0] <= u'Z') || (root[0] >= u'a' && root[0] <= u'z')) ||
        root[1] != u':' || root[2] != u'\\')
        return false;
    path = root;
    return true;
}

bool IsNetworkItem(const IdListItem& item)
{
    return (ItemType(item) & linkformat::ItemClassBits) == linkformat::NetworkItemClass;
}

bool FileSystemName(const IdListItem& item, bool shortNames, std::u16string& name)
{
    std::optional<linkformat::FileEntryItem> entry = linkformat::ReadFileEntryItem(item);
    if (!entry)
        return false;
    const std::u16string shortName = entry->shortName.Terminated().value_or(std::u16string());
    name = shortNames ? shortName : linkformat::FileEntryDisplayName(*entry, shortName);
    return !name.empty();
}

// The root of a file-system path: "C:\" or "\\server\share"; `next` is the
// first item below it. False when the items below the root folder name none.
bool FileSystemRoot(const GUID& root, const std::vector<IdListItem>& items, std::u16string& path, SIZE_T& next)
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
        std::optional<linkformat::NetworkItem> share = linkformat::ReadNetworkItem(items[next - 1]);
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
    std::vector<IdListItem> items;
    if (!SplitItems(IdListView(linkformat::BoundedBytes(list, size)), items) || items.empty())
        return {};
    std::optional<GUID> root = linkformat::GuidItemFolder(items[0], linkformat::RootItemType);
    if (!root)
        return {};
    std::u16string path;
    SIZE_T next;
    // A namespace target (This PC, a control panel, an app) has no file-system
    // path; the caller may take one from the LinkInfo instead.
    if (items.size() == 1 || !FileSystemRoot(*root, items, path, next))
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
