// The shell's allocator: the blocks that item ID lists and shell buffers live in.
// They come from the C++ allocator, as every other allocation of the layer
// does, so one allocator decides when memory runs out.

#include <new>

#include "platform/shell32.h"

// A request for 0 bytes still gives a block of its own, as a valid pointer.
LPVOID SHAlloc(SIZE_T size) { return ::operator new(size ? size : 1, std::nothrow); }

void SHFree(LPVOID block) { ::operator delete(block); }
