// Item ID lists: items packed back to back, each led by its 16-bit size (the
// size field included); a size of 0 is the end marker.

#include <cstring>

#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shlwapi/streambytesleft.h"

namespace {

// The length of the well-formed list that bytes[0..count) holds: up to and
// including its end marker, or all the bytes when the items fill them exactly
// and the end marker was left out. False when an item, or a size field, runs
// past the end.
bool WellFormedLength(const BYTE* bytes, std::size_t count, std::size_t& length, bool& markerStored)
{
    const BoundedBytes list(bytes, count);
    std::size_t offset = 0;
    for (;;) {
        std::size_t left = count - offset;
        if (left == 0) {
            length = offset;
            markerStored = false;
            return true;
        }
        WORD size;
        if (!list.U16(offset, size))
            return false;
        if (size == 0) {
            length = offset + IDListEndMarkerSize;
            markerStored = true;
            return true;
        }
        if (size > left)
            return false;
        offset += size;
    }
}

}  // namespace

PUIDLIST_RELATIVE ILGetNext(PCUIDLIST_RELATIVE item)
{
    if (!item || item->mkid.cb == 0)
        return nullptr;
    const BYTE* next = reinterpret_cast<const BYTE*>(item) + item->mkid.cb;
    return reinterpret_cast<PUIDLIST_RELATIVE>(const_cast<BYTE*>(next));
}

UINT ILGetSize(PCUIDLIST_RELATIVE list)
{
    if (!list)
        return 0;
    UINT size = 0;
    for (PCUIDLIST_RELATIVE item = list; item->mkid.cb != 0; item = ILGetNext(item))
        size += item->mkid.cb;
    return size + IDListEndMarkerSize;
}

PUIDLIST_RELATIVE ILClone(PCUIDLIST_RELATIVE list)
{
    if (!list)
        return nullptr;
    UINT size = ILGetSize(list);
    void* copy = SHAlloc(size);
    if (copy)
        std::memcpy(copy, list, size);
    return static_cast<PUIDLIST_RELATIVE>(copy);
}

void ILFree(PUIDLIST_RELATIVE list) { SHFree(list); }

HRESULT ILLoadFromStream(IStream* stream, PUIDLIST_RELATIVE* list)
{
    if (!list)
        return E_POINTER;
    *list = nullptr;
    if (!stream)
        return E_INVALIDARG;
    BYTE sizeField[sizeof(WORD)];
    HRESULT result = IStream_Read(stream, sizeField, sizeof sizeField);
    if (FAILED(result))
        return result;
    WORD storedSize;
    BoundedBytes(sizeField, sizeof sizeField).U16(0, storedSize);
    // A size beyond what the stream holds is refused before allocating for it.
    ULONGLONG left;
    result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    if (storedSize > left)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
    // Room for an end marker behind the stored bytes, for a list stored without one.
    BYTE* bytes = static_cast<BYTE*>(SHAlloc(storedSize + IDListEndMarkerSize));
    if (!bytes)
        return E_OUTOFMEMORY;
    result = IStream_Read(stream, bytes, storedSize);
    std::size_t length = 0;
    bool markerStored = false;
    if (SUCCEEDED(result) && !WellFormedLength(bytes, storedSize, length, markerStored))
        result = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    if (FAILED(result)) {
        SHFree(bytes);
        return result;
    }
    // Bytes stored after the end marker are consumed but are not part of the list.
    if (!markerStored)
        std::memset(bytes + length, 0, IDListEndMarkerSize);
    *list = reinterpret_cast<PUIDLIST_RELATIVE>(bytes);
    return S_OK;
}
