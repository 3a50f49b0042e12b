#include "forcedflags.h"

#include "shell32/forcedlinkflags.h"

HRESULT ForceLinkFlags(IShellLinkW* link, DWORD setFlags, DWORD clearFlags)
{
    IForcedLinkFlags* forced = nullptr;
    HRESULT result = link->QueryInterface(IID_IForcedLinkFlags, reinterpret_cast<void**>(&forced));
    if (FAILED(result))
        return result;
    result = forced->ForceFlags(setFlags, clearFlags);
    forced->Release();
    return result;
}
