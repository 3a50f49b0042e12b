// Whether the process may still map memory, for work that it starts only when
// there is room for it.
#pragma once

#include <cstddef>

// Whether `bytes` of address space could be mapped now (nothing stays mapped).
bool HostAddressSpaceHasRoomFor(std::size_t bytes);
