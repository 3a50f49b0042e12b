// A shell item of an ID list decoded by its kind: the one classifier of the
// items that the shell writes (root and namespace folders, control panel
// items, delegate and URI items, volumes, file entries, network locations),
// anything else kept as data.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "linkformat/idlist.h"

namespace linkformat {

struct FolderShellItem {
    enum Kind { Root, Namespace, ControlPanel } kind = Root;
    GUID clsid{};
};
struct VolumeShellItem {
    std::u16string name;  // "C:\"
};
struct FileEntryShellItem {
    FileEntryItem entry;
    std::u16string shortName;
    const std::u16string& DisplayName() const { return FileEntryDisplayName(entry, shortName); }
};
struct DelegateShellItem {
    DelegateItem delegate;
    std::u16string shortName;  // the inner entry's
};
// Nothing decoded (std::monostate): an item of another kind, or one not of
// the shape its kind has.
using ShellItemContents = std::variant<std::monostate, FolderShellItem, VolumeShellItem, FileEntryShellItem,
                                       DelegateShellItem, UriItem, NetworkItem>;

struct ShellItem {
    IdListItem item;
    BYTE type = 0;  // 0 for an item of fewer than 3 bytes
    ShellItemContents contents;
};

ShellItem DecodeShellItem(const IdListItem& item);

// Every whole item of the list, decoded.
std::vector<ShellItem> DecodeShellItems(const IdListView& list);

}  // namespace linkformat
