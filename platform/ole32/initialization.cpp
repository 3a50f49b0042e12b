// OLE initialisation of the calling thread: nested calls are counted.

#include "initialization.h"

#include "platform/ole32.h"

namespace {
thread_local unsigned initializationCount = 0;
}

bool IsOleInitialized() { return initializationCount > 0; }

HRESULT OleInitialize(LPVOID)
{
    return initializationCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    if (initializationCount > 0)
        --initializationCount;
}
