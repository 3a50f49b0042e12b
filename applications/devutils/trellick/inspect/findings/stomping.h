// Targets that Windows rewrites when it opens the link, which drops the
// target's signature check or its Mark of the Web (CVE-2024-38217): the link
// file is saved again with the canonical path.
#pragma once

#include <span>
#include <string_view>

// A target path ending in '.' or a space, which Windows drops.
bool EndsInDotOrSpace(std::u16string_view path);

// What the stomping rules need of a shell item in a link's ID list.
struct ItemName {
    bool fileEntry;                 // a file-system item (types 0x30-0x3F)
    std::u16string_view shortName;  // its primary name
    std::u16string_view longName;   // the name of its extension block, or empty
};

enum class StompingForm {
    None,
    // The list starts with a file entry (no root item) naming a relative path:
    // ".\x.exe", "..\x.exe", "." or "..", '/' read as '\'. A plain name first
    // is an item on the desktop, as Windows writes for files there.
    RelativeIdList,
    // A file entry's name holds '\': a whole path in one item.
    NameWithSeparator
};

// The first form that the items show.
StompingForm IdListStomping(std::span<const ItemName> items);
