// The COM runtime.
#pragma once

#include "platform/com.h"

HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object);
// Writes the GUID as {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}; returns the characters
// written with the terminator (39), or 0 when the buffer is too small.
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity);
