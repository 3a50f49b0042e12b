// Windows paths and the link targets that stand for them: the item ID list and
// the LinkInfo structure that the shell writes for a path, and the way back.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "linkformat/shellitem.h"

#include "platform/types.h"

namespace shell32 {

using Bytes = std::vector<BYTE>;

struct LinkTarget {
    Bytes idList;    // the items and the 2-byte end marker
    Bytes linkInfo;  // the whole LinkInfo structure; empty for a namespace target
};

// Builds the target for an absolute drive path (C:\dir\file), a UNC path
// (\\server\share\dir) or a shell namespace path (::{GUID} and further
// \::{GUID} items); E_INVALIDARG for any other text: a relative or empty path,
// "C:" alone or "C:foo", GUID text that is not {8-4-4-4-12} hexadecimal, an
// empty component (C:\a\\b), a component "." or "..", one longer than 255
// characters, one with a character that Windows names cannot hold (<>:"/|?*
// or a control character), or a list too long for a link file (64 KiB).
// A trailing backslash makes the last component a directory; the LinkInfo
// names the path without it. The drive letter is written in upper case. Text
// that the ANSI code page cannot hold is kept in UTF-16 too (the LinkInfo's
// Unicode fields, the network items' UTF-16 strings, the long names). The
// host file system is never consulted.
HRESULT BuildLinkTarget(std::u16string_view path, LinkTarget& target);

// The simple item ID list for any path: as BuildLinkTarget for the three kinds
// above, else one file-system item for each non-empty component (the last is a
// file unless the path ends with a backslash). Empty for an empty path, and for
// a list too long for a link file; a path without components gives the end
// marker alone.
Bytes BuildSimpleIDList(std::u16string_view path);

// The path that an item ID list stands for (long names, or the 8.3 names with
// shortNames), bounded by `size` bytes; empty when the list names no path.
// Understood: My Computer + drive + file-system items (C:\dir\file), the drive
// alone (C:\), Network + network items + file-system items (\\server\share\dir).
// A namespace target (GUID items alone: This PC, Network, an app, a control
// panel) has no file-system path.
std::u16string PathFromIDList(const BYTE* list, SIZE_T size, bool shortNames);
// The same for a list whose items are decoded already (linkformat::DecodeShellItems of `list`).
std::u16string PathFromIDListItems(const linkformat::IdListView& list, std::span<const linkformat::ShellItem> items,
                                   bool shortNames);

// The path that a LinkInfo structure of `size` bytes names; empty when none.
// A local path (LocalBasePath and CommonPathSuffix) wins over a network one
// (NetName and CommonPathSuffix); the Unicode strings win over the ANSI ones.
std::u16string PathFromLinkInfo(const BYTE* linkInfo, SIZE_T size);

// The 8.3 name that stands for a long name on a disk that we never see: the
// name itself when it is a valid 8.3 name (a base of 1 to 8 characters, at most
// one dot and 1 to 3 characters after it, all representable in the ANSI code
// page, no space or +,;=[]); otherwise the first 6 characters of the base that
// 8.3 names allow (ASCII only, others dropped), upper-cased, then "~1" and, when
// the name has an extension (the text after its last dot, leading dots aside),
// "." and its first 3 such characters. Without a disk the number is always 1.
std::u16string ShortName(std::u16string_view longName);

}  // namespace shell32
