// Display names of the shell's root folders, asked for by a one-item list.

#include <iterator>
#include <optional>

#include "linkformat/idlist.h"
#include "platform/guids.h"
#include "platform/shell32.h"

namespace {

struct FolderName {
    GUID folder;
    const char16_t* name;
};

constexpr FolderName FolderNames[] = {
    {{0x20D04FE0, 0x3AEA, 0x1069, {0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}}, u"This PC"},
    {{0x208D2C60, 0x3AEA, 0x1069, {0xA2, 0xD7, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}}, u"Network"},
    {{0xF02C1A0D, 0xBE21, 0x4350, {0x88, 0xB0, 0x73, 0x67, 0xFC, 0x96, 0xEF, 0x3C}}, u"Network"},
    {{0x645FF040, 0x5081, 0x101B, {0x9F, 0x08, 0x00, 0xAA, 0x00, 0x2F, 0x95, 0x4E}}, u"Recycle Bin"},
    {{0x21EC2020, 0x3AEA, 0x1069, {0xA2, 0xDD, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}}, u"Control Panel"},
    {{0x26EE0668, 0xA00A, 0x44D7, {0x93, 0x71, 0xBE, 0xB0, 0x64, 0xC9, 0x86, 0x83}}, u"Control Panel"},
    {{0x031E4825, 0x7B94, 0x4DC3, {0xB1, 0x31, 0xE9, 0x46, 0xB4, 0x4C, 0x8D, 0xD5}}, u"Libraries"},
    {{0x679F85CB, 0x0220, 0x4080, {0xB2, 0x9B, 0x55, 0x40, 0xCC, 0x05, 0xAA, 0xB6}}, u"Quick access"},
    {{0x018D5C66, 0x4533, 0x4307, {0x9B, 0x53, 0x22, 0x4D, 0xE2, 0xED, 0x1F, 0xE6}}, u"OneDrive"},
    {{0x871C5380, 0x42A0, 0x1069, {0xA2, 0xEA, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}}, u"Internet Explorer"},
    {{0x450D8FBA, 0xAD25, 0x11D0, {0x98, 0xA8, 0x08, 0x00, 0x36, 0x1B, 0x11, 0x03}}, u"Documents"},
    {{0x59031A47, 0x3F72, 0x44A7, {0x89, 0xC5, 0x55, 0x95, 0xFE, 0x6B, 0x30, 0xEE}}, u"User's Files"},
    {{0x2227A280, 0x3AEA, 0x1069, {0xA2, 0xDE, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}}, u"Printers"},
    {{0xB4FB3F98, 0xC1EA, 0x428D, {0xA7, 0x8A, 0xD1, 0xF5, 0x65, 0x9C, 0xBA, 0x93}}, u"Homegroup"},
    {{0x7007ACC7, 0x3202, 0x11D1, {0xAA, 0xD2, 0x00, 0x80, 0x5F, 0xC1, 0x27, 0x0E}}, u"Network Connections"},
};

// The folder of a list that holds one GUID item: a root item (type 0x1F) or
// one below the root (0x2E), the high bit aside; the list is well-formed.
std::optional<GUID> SingleGuidItem(const BYTE* list)
{
    // Nothing past the first item's 20 bytes and the end marker after them is read.
    linkformat::IdListView::Iterator walk = linkformat::IdListView(BoundedBytes::SelfEnding(list)).begin();
    const linkformat::IdListView::Iterator end;
    if (walk == end || walk->Size() != GuidItemSize)
        return std::nullopt;
    const linkformat::IdListItem item = *walk;
    if (++walk != end)
        return std::nullopt;
    std::optional<GUID> folder = linkformat::GuidItemFolder(item, RootItemType);
    return folder ? folder : linkformat::GuidItemFolder(item, NamespaceItemType);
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
    for (const FolderName& known : FolderNames) {
        if (!(known.folder == *folder))
            continue;
        std::size_t length = 0;
        for (; known.name[length] != 0 && length + 1 < std::size(info->szDisplayName); ++length)
            info->szDisplayName[length] = known.name[length];
        info->szDisplayName[length] = 0;
        return 1;
    }
    return 0;
}
