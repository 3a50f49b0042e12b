#include "idlistprinter.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "linkformat/shellitem.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"
#include "platform/shell32.h"
#include "visibletext.h"

namespace {

using linkformat::IdListItem;
using linkformat::IdListView;

// The folder of a GUID item that Dump names: the root folder first in the
// list and a namespace folder right below it, each of a GUID item's size.
std::optional<GUID> NamedFolder(const IdListItem& item)
{
    if (item.position > 1 || item.Size() != linkformat::GuidItemSize)
        return std::nullopt;
    const linkformat::ShellItem decoded = linkformat::DecodeShellItem(item);
    const auto* folder = std::get_if<linkformat::FolderShellItem>(&decoded.contents);
    const auto wanted = item.position == 0 ? linkformat::FolderShellItem::Root : linkformat::FolderShellItem::Namespace;
    if (!folder || folder->kind != wanted)
        return std::nullopt;
    return folder->clsid;
}

// The display name of a GUID item, asked for by a list of that item alone; the
// braced GUID when the shell knows no name for it.
void GuidItemName(const IdListItem& item, const GUID& folder, SHFILEINFOW& info)
{
    std::vector<BYTE> alone(item.bytes.data(), item.bytes.data() + item.bytes.size());
    alone.resize(alone.size() + linkformat::IDListEndMarkerSize, 0);
    if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(alone.data()), 0, &info, sizeof info,
                       SHGFI_PIDL | SHGFI_DISPLAYNAME) != 0)
        return;
    StringFromGUID2(folder, info.szDisplayName, 39);
}

// A drive and a file entry show the name as it is stored, a cut one marked,
// where the classifier takes only a whole name.
void PrintItem(const IdListItem& item)
{
    if (item.position != 0)
        wprintf(u" ");
    const unsigned sizeValue = item.Size();
    std::optional<BYTE> type = item.Type();
    if (!type) {
        wprintf(u"[? %ub]", sizeValue);
        return;
    }
    const unsigned typeValue = *type;
    if (std::optional<GUID> folder = NamedFolder(item)) {
        SHFILEINFOW info = {};
        GuidItemName(item, *folder, info);
        wprintf(u"[%.2X %ub %s]", typeValue, sizeValue, info.szDisplayName);
    } else if (item.position == 1 && item.Size() == linkformat::DriveItemSize && (*type & linkformat::ItemClassBits) == linkformat::DriveItemClass) {
        wprintf(u"[%.2X %ub \"%ls\"]", typeValue, sizeValue, VisibleText(linkformat::DriveItemText(item), 3).c_str());
    } else if (std::optional<linkformat::FileEntryItem> entry = linkformat::ReadFileEntryItem(item)) {
        wprintf(u"[%.2X %ub \"%ls\"]", typeValue, sizeValue, VisibleText(entry->shortName, 256).c_str());
    } else {
        wprintf(u"[%.2X %ub ?]", typeValue, sizeValue);
    }
}

}  // namespace

void Dump(const IdListView& list, const char* label)
{
    if (label)
        wprintf(u"%hs ", label);
    const IdListView::Extent extent = list.Measure();
    if (extent.end == linkformat::IdListEnd::Marker && extent.items == 0) {
        wprintf(u"[Desktop (%hs)]", "Empty");
        wprintf(u"\n");
        return;
    }
    for (const IdListItem& item : list)
        PrintItem(item);
    // Where the bytes end before the end marker, mark it after the whole items.
    if (extent.end != linkformat::IdListEnd::Marker)
        wprintf(extent.itemBytes != 0 ? u" %ls" : u"%ls", CutMarker);
    wprintf(u"\n");
}

void Dump(LPCITEMIDLIST list, const char* label)
{
    if (!list) {
        if (label)
            wprintf(u"%hs ", label);
        wprintf(u"[Desktop (%hs)]", "NULL");
        wprintf(u"\n");
        return;
    }
    Dump(IdListView(linkformat::BoundedBytes::SelfEnding(list)), label);
}
