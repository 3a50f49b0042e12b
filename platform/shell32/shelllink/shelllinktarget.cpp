// The link's target: its item ID list and LinkInfo, and the path they stand for.

#include <cstring>

#include "host/allocationfailure.h"
#include "linkformat/datablocks.h"
#include "target/linktarget.h"
#include "shelllink.h"
#include "platform/shell32.h"

namespace shell32 {

namespace {

// The path of an environment-variable block: its wide form, or its ANSI form
// when the wide one is empty; each read up to its NUL, its 260 characters or
// the block's end, whichever comes first.
std::u16string EnvironmentPath(const linkformat::DataBlock& block)
{
    const linkformat::EnvironmentBlock texts = linkformat::ReadEnvironmentBlock(block);
    std::u16string wide = texts.unicode.UpTo(MAX_PATH);
    return !wide.empty() ? wide : texts.ansi.UpTo(MAX_PATH);
}

std::u16string FileNamePart(const std::u16string& path)
{
    std::size_t separator = path.find_last_of(u"\\/");
    return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::u16string ShellLink::TargetPath(DWORD flags) const
{
    const std::optional<linkformat::DataBlock> environment = link_.FindBlock(EXP_SZ_LINK_SIG);
    const bool hasEnvironment = environment.has_value();
    std::u16string path;
    // A raw path from a block that holds none falls back to the target.
    if ((flags & SLGP_RAWPATH) && hasEnvironment && (link_.HeldFlags() & SLDF_HAS_EXP_SZ))
        path = EnvironmentPath(*environment);
    if (path.empty() && link_.hasIDList) {
        const bool shortNames = (flags & SLGP_SHORTPATH) != 0;
        path = !shortNames && link_.idListPath ? *link_.idListPath
                                               : PathFromIDList(link_.idList.data(), link_.idList.size(), shortNames);
    }
    if (path.empty() && link_.hasLinkInfo)
        path = PathFromLinkInfo(link_.linkInfo.data(), link_.linkInfo.size());
    if (path.empty() && hasEnvironment)
        path = EnvironmentPath(*environment);
    return path;
}

HRESULT ShellLink::GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW* findData, DWORD flags)
{
    if (!file || capacity <= 0)
        return E_INVALIDARG;
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        // Both texts are made before either output is written.
        const std::u16string path = TargetPath(flags);
        const std::u16string name = findData ? FileNamePart(path) : std::u16string();
        CopyToBuffer(path, file, capacity);
        if (findData) {
            std::memset(findData, 0, sizeof *findData);
            CopyToBuffer(name, findData->cFileName, MAX_PATH);
        }
        return path.empty() ? S_FALSE : S_OK;
    });
}

HRESULT ShellLink::SetPath(LPCWSTR file)
{
    if (!file)
        return E_INVALIDARG;
    LinkTarget target;
    HRESULT result = ResultOnAllocationFailure(E_OUTOFMEMORY, [&] { return BuildLinkTarget(file, target); });
    if (FAILED(result))
        return result;
    if (target.idList.size() > linkformat::LinkMaxCount)
        return E_INVALIDARG;
    // Moving the built target in cannot fail.
    link_.hasIDList = true;
    link_.idList = std::move(target.idList);
    link_.idListPath.reset();
    link_.hasLinkInfo = !target.linkInfo.empty();
    link_.linkInfo = std::move(target.linkInfo);
    dirty_ = true;
    return S_OK;
}

HRESULT ShellLink::GetIDList(PIDLIST_ABSOLUTE* list)
{
    if (!list)
        return E_INVALIDARG;
    *list = nullptr;
    if (!link_.hasIDList)
        return S_FALSE;
    // The stored bytes hold whole items (the loader checked them), maybe
    // without an end marker: one is put behind them.
    const std::size_t size = link_.idList.size();
    BYTE* copy = static_cast<BYTE*>(SHAlloc(size + sizeof(WORD)));
    if (!copy)
        return E_OUTOFMEMORY;
    if (size)
        std::memcpy(copy, link_.idList.data(), size);
    std::memset(copy + size, 0, sizeof(WORD));
    *list = reinterpret_cast<PIDLIST_ABSOLUTE>(copy);
    return S_OK;
}

// A list set directly has no LinkInfo; null removes the target.
HRESULT ShellLink::SetIDList(PCIDLIST_ABSOLUTE list)
{
    const UINT size = ILGetSize(list);
    if (size > linkformat::LinkMaxCount)
        return E_INVALIDARG;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    Bytes copy;
    HRESULT result = ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        copy.assign(bytes, bytes + size);
        return S_OK;
    });
    if (FAILED(result))
        return result;
    link_.hasIDList = list != nullptr;
    link_.idList = std::move(copy);
    link_.idListPath.reset();
    link_.hasLinkInfo = false;
    link_.linkInfo.clear();
    dirty_ = true;
    return S_OK;
}

}  // namespace shell32
