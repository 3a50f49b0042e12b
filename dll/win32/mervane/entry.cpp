// The library's entry point. The loader's attach and detach notifications are
// a constructor and a destructor here, which hand the reason to DllMain.
#include "platform/ntdll.h"

// The ELF header of this module, placed by the linker: the image base, which
// is what a module handle stands for.
extern "C" const char __ehdr_start[];

// Nothing to set up or tear down for any reason, so loading and unloading
// always succeed.
BOOL DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/)
{
    return TRUE;
}

namespace {

HINSTANCE ThisModule()
{
    return reinterpret_cast<HINSTANCE>(const_cast<char*>(__ehdr_start));
}

__attribute__((constructor)) void ProcessAttach()
{
    DllMain(ThisModule(), DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void ProcessDetach()
{
    DllMain(ThisModule(), DLL_PROCESS_DETACH, nullptr);
}

}  // namespace
