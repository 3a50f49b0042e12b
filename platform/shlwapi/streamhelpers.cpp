// Whole-buffer reads and writes on any stream, rewinding, and the bytes a
// stream has left.

#include "platform/shlwapi.h"
#include "shlwapi/streambytesleft.h"

// A stream may succeed with fewer bytes than asked, so the count decides too: 10 bytes read of 16
// asked give the end-of-file error, and the position has moved past those 10.
HRESULT IStream_Read(IStream* stream, void* buffer, ULONG size)
{
    if (!stream)
        return E_INVALIDARG;
    ULONG read = 0;
    HRESULT result = stream->Read(buffer, size, &read);
    if (FAILED(result))
        return result;
    return read == size ? S_OK : HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
}

HRESULT IStream_Write(IStream* stream, const void* buffer, ULONG size)
{
    if (!stream)
        return E_INVALIDARG;
    ULONG written = 0;
    HRESULT result = stream->Write(buffer, size, &written);
    if (FAILED(result))
        return result;
    return written == size ? S_OK : E_FAIL;
}

HRESULT IStream_Reset(IStream* stream)
{
    if (!stream)
        return E_INVALIDARG;
    return stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
}

HRESULT StreamBytesLeft(IStream* stream, ULONGLONG& left)
{
    // Set before any check, so that each failure leaves 0.
    left = 0;
    if (!stream)
        return E_INVALIDARG;
    ULARGE_INTEGER position{};
    // Moving by 0 from the current position only reports it.
    HRESULT result = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position);
    if (FAILED(result))
        return result;
    STATSTG stat{};
    result = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(result))
        return result;
    // The sizes are unsigned: with size 100 and position 120, plain subtraction would wrap to a
    // huge count, so this gives 0.
    left = stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
    return S_OK;
}
