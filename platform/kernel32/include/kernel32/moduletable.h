// The export tables behind LoadLibraryA and GetProcAddress.
#pragma once

#include "platform/types.h"

struct ExportEntry {
    const char* name;  // null for an export by ordinal only
    WORD ordinal;      // 0 for an export by name only
    FARPROC address;
};

struct ModuleExports {
    const char* name;  // the module's base name, upper case, without ".DLL"
    const ExportEntry* entries;
    SIZE_T count;
};

// Defined by the module that owns the exports.
extern const ModuleExports Shell32Exports;
