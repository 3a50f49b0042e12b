// The shell's path parsers: from a Windows path to a new item ID list in the
// shell's memory, built as a link target's list is.

#include <cstring>

#include "host/allocationfailure.h"
#include "target/linktarget.h"
#include "platform/results.h"
#include "platform/shell32.h"

namespace {

PIDLIST_ABSOLUTE CopyToShellMemory(const shell32::Bytes& list)
{
    void* copy = SHAlloc(list.size());
    if (copy != nullptr)
        std::memcpy(copy, list.data(), list.size());
    return static_cast<PIDLIST_ABSOLUTE>(copy);
}

HRESULT ParsePath(LPCWSTR path, PIDLIST_ABSOLUTE* list)
{
    if (list == nullptr)
        return E_INVALIDARG;
    *list = nullptr;
    if (path == nullptr)
        return E_INVALIDARG;
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        shell32::LinkTarget target;
        HRESULT result = shell32::BuildLinkTarget(path, target);
        if (FAILED(result))
            return result;
        *list = CopyToShellMemory(target.idList);
        return *list != nullptr ? S_OK : E_OUTOFMEMORY;
    });
}

}  // namespace

// No attributes are known without a file system to ask: they are given as 0.
HRESULT SHParseDisplayName(LPCWSTR name, IBindCtx*, PIDLIST_ABSOLUTE* list, SFGAOF, SFGAOF* attributes)
{
    if (attributes != nullptr)
        *attributes = 0;
    return ParsePath(name, list);
}

HRESULT SHILCreateFromPath(LPCWSTR path, PIDLIST_ABSOLUTE* list, DWORD* attributes)
{
    if (attributes != nullptr)
        *attributes = 0;
    return ParsePath(path, list);
}

PIDLIST_ABSOLUTE SHSimpleIDListFromPath(LPCWSTR path)
{
    if (path == nullptr)
        return nullptr;
    return ResultOnAllocationFailure<PIDLIST_ABSOLUTE>(nullptr, [&] {
        shell32::Bytes list = shell32::BuildSimpleIDList(path);
        return list.empty() ? nullptr : CopyToShellMemory(list);
    });
}
