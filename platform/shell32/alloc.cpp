// The shell's allocator: the blocks that item ID lists and shell buffers live in.

#include <cstdlib>

#include "platform/shell32.h"

// A request for 0 bytes still gives a block of its own, as a valid pointer.
LPVOID SHAlloc(SIZE_T size) { return std::malloc(size ? size : 1); }

void SHFree(LPVOID block) { std::free(block); }
