// The reader of a link file's extra data section: blocks packed back to back,
// each led by its 32-bit size, up to a terminal block (size below 4) or the end
// of the stream at a block boundary.

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/shlwapi.h"

namespace {

constexpr DWORD TerminalBlockLimit = 4;  // sizes below this end the list
constexpr DWORD SizeFieldBytes = sizeof(DWORD);

DWORD LittleEndian32(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
           static_cast<DWORD>(bytes[3]) << 24;
}

}  // namespace

HRESULT ReadDataBlocks(IStream* stream, std::vector<BYTE>& blocks, DataBlockListEnd& end)
{
    end = {false, 0};
    // What the stream has left bounds every block before anything is allocated for it.
    ULONGLONG left;
    HRESULT result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    while (left != 0) {
        BYTE sizeField[SizeFieldBytes];
        result = IStream_Read(stream, sizeField, SizeFieldBytes);
        if (FAILED(result))
            return result;
        left = left > SizeFieldBytes ? left - SizeFieldBytes : 0;
        DWORD size = LittleEndian32(sizeField);
        if (size < TerminalBlockLimit) {
            end = {true, size};
            return S_OK;
        }
        if (size < sizeof(DATABLOCK_HEADER))
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        DWORD rest = size - SizeFieldBytes;
        if (rest > left)
            return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
        std::size_t offset = blocks.size();
        try {
            blocks.resize(offset + size);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(blocks.data() + offset, sizeField, SizeFieldBytes);
        result = IStream_Read(stream, blocks.data() + offset + SizeFieldBytes, rest);
        if (FAILED(result))
            return result;
        left -= rest;
    }
    return S_OK;
}

HRESULT SHReadDataBlockList(IStream* stream, LPDBLIST* list)
{
    if (!list)
        return E_POINTER;
    *list = nullptr;
    std::vector<BYTE> blocks;
    DataBlockListEnd end;
    HRESULT result = ReadDataBlocks(stream, blocks, end);
    if (FAILED(result) || blocks.empty())
        return result;
    // The blocks, then a zero size that ends the list for whoever walks it.
    void* packed = std::malloc(blocks.size() + SizeFieldBytes);
    if (!packed)
        return E_OUTOFMEMORY;
    std::memcpy(packed, blocks.data(), blocks.size());
    std::memset(static_cast<BYTE*>(packed) + blocks.size(), 0, SizeFieldBytes);
    *list = static_cast<LPDBLIST>(packed);
    return S_OK;
}

void SHFreeDataBlockList(LPDBLIST list) { std::free(list); }
