// The task allocator. Its blocks come from the C++ allocator, as every other
// allocation of the layer does, so one allocator decides when memory runs out.

#include <new>

#include "platform/ole32.h"

LPVOID CoTaskMemAlloc(SIZE_T size) { return ::operator new(size ? size : 1, std::nothrow); }

void CoTaskMemFree(LPVOID block) { ::operator delete(block); }
