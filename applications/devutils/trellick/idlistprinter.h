// Prints an item ID list on one line: a label, then one group per item.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/shelltypes.h"

// The size to pass for a list the platform handed out (items inside their
// allocation, end marker present).
inline constexpr std::size_t WellFormedIDList = SIZE_MAX;

// `bufferSize` is the number of bytes from `list` to the end of the buffer that
// holds it, for a list read from a file: nothing past it is read, and an item or
// end marker that does not fit is shown as <cut>.
void Dump(LPCITEMIDLIST list, const char* label, std::size_t bufferSize = WellFormedIDList);
