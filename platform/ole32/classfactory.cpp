// CoCreateInstance: the in-process classes this runtime knows, the shell link.

#include "initialization.h"
#include "platform/ole32.h"
#include "platform/shell32.h"

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID riid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!IsOleInitialized())
        return CO_E_NOTINITIALIZED;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    if ((context & CLSCTX_INPROC_SERVER) == 0 || !IsEqualGUID(classId, CLSID_ShellLink))
        return REGDB_E_CLASSNOTREG;
    HRESULT result = ShellLinkCreateInstance(riid, object);
    if (FAILED(result))
        *object = nullptr;
    return result;
}
