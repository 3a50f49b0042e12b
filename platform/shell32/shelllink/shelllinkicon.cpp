// The link's icon extractor: where the link's icon comes from.

#include "host/allocationfailure.h"
#include "shelllink.h"

namespace shell32 {

// The link's own icon location when it has one; else the target's icon (index
// 0, per class). Without either: S_FALSE, an empty buffer, and the index and
// flags left as they were.
HRESULT ShellLink::GetIconLocation(UINT /*flags*/, LPWSTR iconFile, UINT capacity, int* index, UINT* outFlags)
{
    if (!iconFile || capacity == 0 || !index || !outFlags)
        return E_INVALIDARG;
    const int bufferCapacity = capacity > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(capacity);
    const LinkString& icon = link_.strings[IconLocationString];
    if (icon.present && !icon.text.empty()) {
        CopyToBuffer(icon.text, iconFile, bufferCapacity);
        *index = link_.header.IconIndex;
        *outFlags = GIL_PERINSTANCE;
        return S_OK;
    }
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        const std::u16string target = TargetPath(0);
        CopyToBuffer(target, iconFile, bufferCapacity);
        if (target.empty())
            return S_FALSE;
        *index = 0;
        *outFlags = GIL_PERCLASS;
        return S_OK;
    });
}

// The caller extracts the icon from the location itself.
HRESULT ShellLink::Extract(LPCWSTR /*file*/, UINT /*index*/, HICON* /*large*/, HICON* /*small*/, UINT /*iconSizes*/)
{
    return S_FALSE;
}

}  // namespace shell32
