// The export tables behind LoadLibraryA and GetProcAddress, which each module
// registers for itself.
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

// Makes a module loadable by name: a module defines one at namespace scope, so
// that it is registered before main runs.
class ModuleRegistration {
public:
    explicit ModuleRegistration(const ModuleExports& exports);

    const ModuleExports& exports;
    const ModuleRegistration* const next;
};
