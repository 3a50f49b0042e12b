// The shell link class as SHELL32 serves it to the COM runtime.
#pragma once

#include "platform/com.h"

// A new shell link object, asked for by interface.
HRESULT ShellLinkCreateInstance(REFIID riid, void** object);

// The class object of a class this module serves (the shell link), exported
// for CoCreateInstance.
HRESULT DllGetClassObject(REFCLSID classId, REFIID riid, LPVOID* object);
