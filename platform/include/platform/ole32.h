// The COM runtime.
#pragma once

#include "platform/com.h"

HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object);
// Writes the GUID as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}; returns the characters
// written with the terminator (39), or 0 when the buffer is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);

// The task allocator: blocks that a callee hands to its caller, such as the
// names in STATSTG.
LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID block);

// Opens the compound file on `lockBytes` as its root storage. Reading only
// (STGM_READ, with any sharing flag): the storage holds a copy of the bytes.
HRESULT StgOpenStorageOnILockBytes(ILockBytes* lockBytes, IStorage* priority, DWORD mode, SNB exclude,
                                   DWORD reserved, IStorage** storage);
