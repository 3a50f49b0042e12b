// The link's extra data blocks and its link flags.

#include <algorithm>
#include <cstring>
#include <new>

#include "shelllink.h"
#include "platform/shell32.h"

namespace shell32 {

// The block's own size field says how long it is.
HRESULT ShellLink::AddDataBlock(void* dataBlock)
{
    if (!dataBlock)
        return E_INVALIDARG;
    const BYTE* bytes = static_cast<const BYTE*>(dataBlock);
    DATABLOCK_HEADER header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.cbSize < sizeof header)
        return E_INVALIDARG;
    try {
        Bytes block(bytes, bytes + header.cbSize);
        auto same = std::find_if(link_.blocks.begin(), link_.blocks.end(),
                                 [&](const Bytes& held) { return BlockSignature(held) == header.dwSignature; });
        if (same != link_.blocks.end())
            *same = std::move(block);
        else
            link_.blocks.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    dirty_ = true;
    return S_OK;
}

HRESULT ShellLink::CopyDataBlock(DWORD signature, void** dataBlock)
{
    if (!dataBlock)
        return E_INVALIDARG;
    *dataBlock = nullptr;
    const Bytes* block = link_.FindBlock(signature);
    if (!block)
        return E_FAIL;
    void* copy = SHAlloc(block->size());
    if (!copy)
        return E_OUTOFMEMORY;
    std::memcpy(copy, block->data(), block->size());
    *dataBlock = copy;
    return S_OK;
}

// Every block with the signature goes; S_FALSE when there was none.
HRESULT ShellLink::RemoveDataBlock(DWORD signature)
{
    auto removed = std::remove_if(link_.blocks.begin(), link_.blocks.end(),
                                  [&](const Bytes& held) { return BlockSignature(held) == signature; });
    if (removed == link_.blocks.end())
        return S_FALSE;
    link_.blocks.erase(removed, link_.blocks.end());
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

}  // namespace shell32
