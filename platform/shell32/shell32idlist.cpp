// Item ID lists: items packed back to back, each led by its 16-bit size (the
// size field included); a size of 0 is the end marker.

#include <cstring>

#include "linkformat/idlist.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shlwapi/streambytesleft.h"

namespace {

// A list that the platform handed out, walked up to its end marker.
linkformat::IdListView PlatformList(PCUIDLIST_RELATIVE list)
{
    return linkformat::IdListView(linkformat::BoundedBytes::SelfEnding(list));
}

}  // namespace

PUIDLIST_RELATIVE ILGetNext(PCUIDLIST_RELATIVE item)
{
    if (!item)
        return nullptr;
    linkformat::IdListView::Iterator first = PlatformList(item).begin();
    if (first == linkformat::IdListView::Iterator())
        return nullptr;
    const BYTE* next = reinterpret_cast<const BYTE*>(item) + first->Size();
    return reinterpret_cast<PUIDLIST_RELATIVE>(const_cast<BYTE*>(next));
}

UINT ILGetSize(PCUIDLIST_RELATIVE list)
{
    if (!list)
        return 0;
    return static_cast<UINT>(PlatformList(list).Measure().itemBytes + linkformat::IDListEndMarkerSize);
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
    const WORD storedSize = *linkformat::BoundedBytes(sizeField, sizeof sizeField).U16(0);
    // A size beyond what the stream holds is refused before allocating for it.
    ULONGLONG left;
    result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    if (storedSize > left)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
    // Room for an end marker behind the stored bytes, for a list stored without one.
    BYTE* bytes = static_cast<BYTE*>(SHAlloc(storedSize + linkformat::IDListEndMarkerSize));
    if (!bytes)
        return E_OUTOFMEMORY;
    result = IStream_Read(stream, bytes, storedSize);
    // The items must fill the stored bytes exactly or end with an end marker;
    // bytes stored after the end marker are consumed but are not part of the list.
    const linkformat::IdListView::Extent extent =
        linkformat::IdListView(linkformat::BoundedBytes(bytes, storedSize)).Measure();
    if (SUCCEEDED(result) && extent.end == linkformat::IdListEnd::Cut)
        result = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    if (FAILED(result)) {
        SHFree(bytes);
        return result;
    }
    if (extent.end == linkformat::IdListEnd::EndOfBytes)
        std::memset(bytes + extent.itemBytes, 0, linkformat::IDListEndMarkerSize);
    *list = reinterpret_cast<PUIDLIST_RELATIVE>(bytes);
    return S_OK;
}
