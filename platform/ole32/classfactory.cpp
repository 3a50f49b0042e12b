// CoCreateInstance: the in-process classes this runtime knows, each served by
// a module that the loader finds by name and that hands out its class object.

#include "initialization.h"
#include "platform/kernel32.h"
#include "platform/ole32.h"

namespace {

// What the registry of the platform says of each class: the module that serves it.
struct InProcessServer {
    const CLSID* classId;
    const char* module;
};
constexpr InProcessServer InProcessServers[] = {{&CLSID_ShellLink, "SHELL32"}};

using GetClassObjectEntry = HRESULT (*)(REFCLSID, REFIID, LPVOID*);

// The class object of an in-process class, or REGDB_E_CLASSNOTREG.
HRESULT GetClassObject(REFCLSID classId, IClassFactory** factory)
{
    for (const InProcessServer& server : InProcessServers) {
        if (!IsEqualGUID(classId, *server.classId))
            continue;
        HMODULE module = LoadLibraryA(server.module);
        FARPROC entry = module ? GetProcAddress(module, "DllGetClassObject") : nullptr;
        if (!entry)
            return REGDB_E_CLASSNOTREG;
        return reinterpret_cast<GetClassObjectEntry>(entry)(classId, IID_IClassFactory,
                                                            reinterpret_cast<void**>(factory));
    }
    return REGDB_E_CLASSNOTREG;
}

}  // namespace

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!IsOleInitialized())
        return CO_E_NOTINITIALIZED;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    if ((context & CLSCTX_INPROC_SERVER) == 0)
        return REGDB_E_CLASSNOTREG;
    IClassFactory* factory = nullptr;
    HRESULT result = GetClassObject(classId, &factory);
    if (FAILED(result))
        return result;
    result = factory->CreateInstance(nullptr, riid, object);
    factory->Release();
    if (FAILED(result))
        *object = nullptr;
    return result;
}
