// The bounded view of a stream: every read cut at the end, positions kept in
// step with the stream under it.

#include "shlwapi/boundedstream.h"

#include <algorithm>

#include "platform/results.h"
#include "host/streamseek.h"

HRESULT BoundedStream::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    // No reference is taken here because AddRef and Release are fixed at 1; the caller's scope
    // alone governs the object's lifetime.
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
        *object = static_cast<IStream*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT BoundedStream::Read(void* buffer, ULONG size, ULONG* read)
{
    // With end_ 100 and position_ 90, a request for 20 becomes 10; at or past the end it becomes
    // 0, since the test keeps the unsigned subtraction from wrapping.
    const ULONG allowed = static_cast<ULONG>(std::min<ULONGLONG>(size, end_ > position_ ? end_ - position_ : 0));
    ULONG done = 0;
    HRESULT result = stream_->Read(buffer, allowed, &done);
    // Counted before the failure check, so bytes delivered by a failing read still move the
    // position.
    position_ += done;
    if (read)
        *read = done;
    if (FAILED(result))
        return result;
    // Compared with the requested size, not the allowed one, so a read cut at the end gives
    // S_FALSE.
    return done == size ? S_OK : S_FALSE;
}

HRESULT BoundedStream::Write(const void*, ULONG, ULONG* written)
{
    if (written)
        *written = 0;
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
}

HRESULT BoundedStream::SetSize(ULARGE_INTEGER) { return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED); }

HRESULT BoundedStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    ULONGLONG target;
    // Passes end_ as the size, not the underlying stream's own.
    HRESULT result = StreamSeekTarget(move, origin, position_, end_, target);
    if (FAILED(result))
        return result;
    ULARGE_INTEGER reached{};
    result = stream_->Seek(LARGE_INTEGER{static_cast<LONGLONG>(target)}, STREAM_SEEK_SET, &reached);
    if (FAILED(result))
        return result;
    position_ = reached.QuadPart;
    if (newPosition)
        *newPosition = reached;
    return S_OK;
}

HRESULT BoundedStream::Stat(STATSTG* stat, DWORD flags)
{
    HRESULT result = stream_->Stat(stat, flags);
    if (SUCCEEDED(result))
        stat->cbSize.QuadPart = std::min(stat->cbSize.QuadPart, end_);
    return result;
}
