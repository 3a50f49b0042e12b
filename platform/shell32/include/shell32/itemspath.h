// Offered by the shell: the path that an item ID list stands for, from its
// items as linkformat decodes them, for a reader that has decoded the list
// already and would otherwise have it decoded again.
#pragma once

#include <span>
#include <string>

#include "linkformat/shellitem.h"

namespace shell32 {

// What SHGetPathFromIDListEx gives for a list of these items (long names, or
// the 8.3 names with shortNames); empty when they name no path.
std::u16string PathFromShellItems(std::span<const linkformat::ShellItem> items, bool shortNames);

}  // namespace shell32
