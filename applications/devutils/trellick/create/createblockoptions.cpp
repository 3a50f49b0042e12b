#include "createblockoptions.h"

#include "linkaccess.h"
#include "platform/kernel32.h"
#include "platform/msvcrt.h"
#include "vocabulary.h"

namespace {

// The highest of the flags that say which sections the object holds ("IDLIST"
// to "UNICODE"); those cannot be added by hand.
constexpr DWORD LastSectionFlag = SLDF_UNICODE;

// Fills the record with the path in both forms. A path that does not fit a
// field with its terminator is refused: cutting it would name another target.
HRESULT FillExpRecord(EXP_SZ_LINK& record, DWORD signature, const WCHAR* path)
{
    record = {};
    record.cbSize = sizeof(EXP_SZ_LINK);
    record.dwSignature = signature;
    if (wcslen(path) >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    if (WideCharToMultiByte(CP_ACP, 0, path, -1, record.szTarget, MAX_PATH, nullptr, nullptr) == 0)
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    record.szTarget[MAX_PATH - 1] = 0;
    lstrcpynW(record.swzTarget, path, MAX_PATH);
    return S_OK;
}

// Adds the record and sets its link flag on the object.
HRESULT AddExpBlock(CreateState& state, const WCHAR* path, DWORD signature, DWORD flag)
{
    EXP_SZ_LINK record;
    HRESULT result = FillExpRecord(record, signature, path);
    if (FAILED(result))
        return result;
    result = AddDataBlock(state.Link, record);
    if (FAILED(result))
        return result;
    return RemoveDatablock(state.Link, 0, 0, flag);
}

}  // namespace

HRESULT AddExpOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    const HRESULT result = AddExpBlock(state, options[++position], EXP_SZ_LINK_SIG, SLDF_HAS_EXP_SZ);
    if (SUCCEEDED(result))
        ++state.TargetCount;
    return result;
}

HRESULT AddExpIconOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    return AddExpBlock(state, options[++position], EXP_SZ_ICON_SIG, SLDF_HAS_EXP_ICON_SZ);
}

HRESULT RemoveExpIconOption(CreateState& state, WCHAR**, unsigned int, unsigned int&)
{
    return RemoveDatablock(state.Link, EXP_SZ_ICON_SIG, SLDF_HAS_EXP_ICON_SZ, 0);
}

HRESULT RemoveDatablockOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    const unsigned int signature = MapToNumber(options[++position], DataBlockNames);
    if (signature == 0)
        return E_INVALIDARG;
    return RemoveDatablock(state.Link, signature, 0, 0);
}

HRESULT AddSLDFOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position)
{
    bool forced = false;
    const unsigned int flags = MapToNumber(TakeMarkedArgument(options, count, position, forced), LinkFlagNames);
    if (flags <= LastSectionFlag)
        return E_INVALIDARG;
    if (forced)
        state.ForceSetFlags |= flags;
    return RemoveDatablock(state.Link, 0, 0, flags);
}

HRESULT RemoveSLDFOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position)
{
    bool forced = false;
    const unsigned int flags = MapToNumber(TakeMarkedArgument(options, count, position, forced), LinkFlagNames);
    if (flags == 0)
        return E_INVALIDARG;
    if (forced)
        state.ForceClearFlags |= flags;
    return RemoveDatablock(state.Link, 0, flags, 0);
}
