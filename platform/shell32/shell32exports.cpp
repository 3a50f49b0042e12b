// SHELL32's export table, which LoadLibraryA and GetProcAddress search by name
// and by ordinal, registered with the loader.

#include "kernel32/moduletable.h"
#include "platform/shell32.h"
#include "shell32/shelllinkclass.h"

namespace {

template <typename Function>
FARPROC Export(Function* function)
{
    return reinterpret_cast<FARPROC>(function);
}

// The routine that reads an item ID list from a stream has no exported name:
// only its two ordinals reach it.
const ExportEntry Shell32Entries[] = {
    {"SHParseDisplayName", 0, Export(SHParseDisplayName)},
    {nullptr, 26, Export(ILLoadFromStream)},
    {nullptr, 846, Export(ILLoadFromStream)},
    {"SHGetFileInfoW", 0, Export(SHGetFileInfoW)},
    {"SHILCreateFromPath", 0, Export(SHILCreateFromPath)},
    {"SHSimpleIDListFromPath", 0, Export(SHSimpleIDListFromPath)},
    {"ILClone", 0, Export(ILClone)},
    {"ILFree", 0, Export(ILFree)},
    {"ILGetNext", 0, Export(ILGetNext)},
    {"SHAlloc", 0, Export(SHAlloc)},
    {"SHFree", 0, Export(SHFree)},
    {"DllGetClassObject", 0, Export(DllGetClassObject)},
};

const ModuleExports Shell32Exports = {"SHELL32", Shell32Entries, sizeof Shell32Entries / sizeof Shell32Entries[0]};

}  // namespace

// Named by the build, so that every program that links SHELL32 keeps it.
extern const ModuleRegistration Shell32Module;
const ModuleRegistration Shell32Module{Shell32Exports};
