// Windows paths and the link targets that stand for them: the item ID list and
// the LinkInfo structure that the shell writes for a path, and the way back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace shell32 {

using Bytes = std::vector<BYTE>;

struct LinkTarget {
    Bytes idList;    // the items and the 2-byte end marker
    Bytes linkInfo;  // the whole LinkInfo structure; empty for a namespace target
};

// Builds the target for an absolute drive path (C:\dir\file), a UNC path
// (\\server\share\dir) or a shell namespace path (::{GUID}); E_INVALIDARG for
// any other text. The host file system is never consulted.
HRESULT BuildLinkTarget(std::u16string_view path, LinkTarget& target);

// The simple item ID list for any path: as BuildLinkTarget for the three kinds
// above, else one file-system item for each component. Empty only for an empty path.
Bytes BuildSimpleIDList(std::u16string_view path);

// The path that an item ID list stands for (long names, or the 8.3 names with
// shortNames), bounded by `size` bytes; empty when the list names no path.
std::u16string PathFromIDList(const BYTE* list, SIZE_T size, bool shortNames);

// The path that a LinkInfo structure of `size` bytes names; empty when none.
std::u16string PathFromLinkInfo(const BYTE* linkInfo, SIZE_T size);

}  // namespace shell32
