// The shell link's class object: the one object through which the COM runtime
// creates shell links.

#include "platform/guids.h"
#include "shell32/shelllinkclass.h"

namespace {

// Lives as long as the process, so references are not counted.
class ShellLinkClass final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (!IsEqualGUID(riid, IID_IUnknown) && !IsEqualGUID(riid, IID_IClassFactory)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return ShellLinkCreateInstance(riid, object);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

ShellLinkClass shellLinkClass;

}  // namespace

HRESULT DllGetClassObject(REFCLSID classId, REFIID riid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(classId, CLSID_ShellLink))
        return CLASS_E_CLASSNOTAVAILABLE;
    return shellLinkClass.QueryInterface(riid, object);
}
