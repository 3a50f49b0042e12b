// Display names of the shell's root folders, asked for by a one-item list.

#include <iterator>
#include <optional>

#include "linkformat/idlist.h"
#include "linkformat/nametables.h"
#include "platform/guids.h"
#include "platform/shell32.h"

namespace {

// The folder of a list that holds one GUID item: a root item (type 0x1F) or
// one below the root (0x2E), the high bit aside; the list is well-formed.
std::optional<GUID> SingleGuidItem(const BYTE* list)
{
    // Nothing past the first item's 20 bytes and the end marker after them is read.
    linkformat::IdListView::Iterator walk = linkformat::IdListView(linkformat::BoundedBytes::SelfEnding(list)).begin();
    const linkformat::IdListView::Iterator end;
    if (walk == end || walk->Size() != linkformat::GuidItemSize)
        return std::nullopt;
    const linkformat::IdListItem item = *walk;
    if (++walk != end)
        return std::nullopt;
    std::optional<GUID> folder = linkformat::GuidItemFolder(item, linkformat::RootItemType);
    return folder ? folder : linkformat::GuidItemFolder(item, linkformat::NamespaceItemType);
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
    std::optional<GUID> folder = SingleGuidItem(reinterpret_cast<const BYTE*>(path));
    if (!folder)
        return 0;
    const char16_t* name = linkformat::ShellFolderDisplayName(*folder);
    if (!name)
        return 0;
    std::size_t length = 0;
    for (; name[length] != 0 && length + 1 < std::size(info->szDisplayName); ++length)
        info->szDisplayName[length] = name[length];
    info->szDisplayName[length] = 0;
    return 1;
}
