// The path that a link's target ID list names, as the shell gives it for the
// list's whole items.
#pragma once

#include <optional>
#include <string>

#include "linkformat/linkfile.h"

// Nothing when the link has no ID list, the list has no whole item, or the
// shell names no path for it.
std::optional<std::u16string> IdListPath(const linkformat::LinkFileSections& sections);
