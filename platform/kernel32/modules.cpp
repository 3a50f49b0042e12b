// The platform libraries this process loads by name: those that registered
// their exports.

#include <cstring>

#include "platform/kernel32.h"
#include "kernel32/moduletable.h"
#include "platform/results.h"

namespace {

// Filled by the modules' registrations during static initialisation; a
// constant initial value is in place before any of them runs.
constinit const ModuleRegistration* registeredModules = nullptr;

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The module's base name in any case, alone or followed by ".dll".
bool NamesModule(LPCSTR name, const ModuleExports& module)
{
    SIZE_T length = std::strlen(module.name);
    for (SIZE_T index = 0; index < length; ++index)
        if (UpperAscii(name[index]) != module.name[index])
            return false;
    const char* rest = name + length;
    if (*rest == 0)
        return true;
    return rest[0] == '.' && UpperAscii(rest[1]) == 'D' && UpperAscii(rest[2]) == 'L' && UpperAscii(rest[3]) == 'L' &&
           rest[4] == 0;
}

HMODULE HandleOf(const ModuleExports& module)
{
    return reinterpret_cast<HMODULE>(const_cast<ModuleExports*>(&module));
}

const ModuleExports* ModuleOf(HMODULE handle)
{
    for (const ModuleRegistration* module = registeredModules; module; module = module->next)
        if (HandleOf(module->exports) == handle)
            return &module->exports;
    return nullptr;
}

}  // namespace

ModuleRegistration::ModuleRegistration(const ModuleExports& moduleExports)
    : exports(moduleExports), next(registeredModules)
{
    registeredModules = this;
}

HMODULE LoadLibraryA(LPCSTR name)
{
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    for (const ModuleRegistration* module = registeredModules; module; module = module->next)
        if (NamesModule(name, module->exports))
            return HandleOf(module->exports);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// By name (exact) or, for a value below 0x10000, by ordinal.
FARPROC GetProcAddress(HMODULE handle, LPCSTR name)
{
    const ModuleExports* module = ModuleOf(handle);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    bool byOrdinal = IS_INTRESOURCE(name);
    auto ordinal = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    for (SIZE_T index = 0; index < module->count; ++index) {
        const ExportEntry& entry = module->entries[index];
        bool matches = byOrdinal ? ordinal != 0 && entry.ordinal == ordinal
                                 : entry.name != nullptr && std::strcmp(entry.name, name) == 0;
        if (matches)
            return entry.address;
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

// The loadable modules are part of the process and stay loaded.
BOOL FreeLibrary(HMODULE handle)
{
    if (ModuleOf(handle) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
