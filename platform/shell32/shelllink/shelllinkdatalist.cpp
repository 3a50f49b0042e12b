// The link's extra data blocks and its link flags.

#include <cstring>

#include "host/allocationfailure.h"
#include "linkformat/blockrecords.h"
#include "shelllink.h"
#include "platform/shell32.h"

namespace shell32 {

// The record's own size field says how long it is; the record holds the
// program's values, stored in the file's byte order.
HRESULT ShellLink::AddDataBlock(void* dataBlock)
{
    if (!dataBlock)
        return E_INVALIDARG;
    DATABLOCK_HEADER header;
    std::memcpy(&header, dataBlock, sizeof header);
    if (header.cbSize < sizeof header)
        return E_INVALIDARG;
    // PutBlock builds the new blocks before it replaces the old ones.
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        const linkformat::Bytes block = linkformat::StoreBlockRecord(dataBlock, header.cbSize);
        link_.PutBlock(block.data(), block.size());
        dirty_ = true;
        return S_OK;
    });
}

HRESULT ShellLink::CopyDataBlock(DWORD signature, void** dataBlock)
{
    if (!dataBlock)
        return E_INVALIDARG;
    *dataBlock = nullptr;
    std::optional<linkformat::DataBlock> block = link_.FindBlock(signature);
    if (!block)
        return E_FAIL;
    void* copy = SHAlloc(block->size);
    if (!copy)
        return E_OUTOFMEMORY;
    linkformat::LoadBlockRecord(*block, copy);
    *dataBlock = copy;
    return S_OK;
}

// Every block with the signature goes; S_FALSE when there was none.
HRESULT ShellLink::RemoveDataBlock(DWORD signature)
{
    if (!link_.RemoveBlocks(signature))
        return S_FALSE;
    dirty_ = true;
    return S_OK;
}

// The flags as a save would write them.
HRESULT ShellLink::GetFlags(DWORD* flags)
{
    if (!flags)
        return E_INVALIDARG;
    *flags = link_.SavedFlags();
    return S_OK;
}

HRESULT ShellLink::SetFlags(DWORD flags)
{
    link_.SetHeldFlags(flags);
    dirty_ = true;
    return S_OK;
}

HRESULT ShellLink::ForceFlags(DWORD setFlags, DWORD clearFlags)
{
    link_.forcedOn = setFlags;
    link_.forcedOff = clearFlags;
    dirty_ = true;
    return S_OK;
}

}  // namespace shell32
