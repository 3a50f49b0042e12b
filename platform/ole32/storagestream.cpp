/*
 * Serves a stream from bytes that were read in full when it was opened. The bytes are constant and
 * shared between a stream and its clones, while each object has its own position and reference
 * count. Read and CopyTo start at that position and advance it by what was delivered; a position
 * at or past the end yields nothing. Names handed out by Stat are task memory that the caller
 * frees.
 */
#include "storagestream.h"

#include <algorithm>
#include <cstring>

#include "host/streamseek.h"
#include "platform/ole32.h"

namespace ole32 {

LPOLESTR TaskMemoryName(const std::u16string& name)
{
    // The size is in bytes and includes the terminator: "Data" takes 5 characters, 10 bytes.
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
    if (copy != nullptr)
        std::copy(name.c_str(), name.c_str() + name.size() + 1, copy);
    return copy;
}

HRESULT StorageStream::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG StorageStream::Release()
{
    const ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

// Reaching the end is no error: the call returns S_OK and the count tells. With 10 bytes and
// position 8, a request for 5 gives 2 and leaves the position at 10.
HRESULT StorageStream::Read(void* buffer, ULONG size, ULONG* read)
{
    if (buffer == nullptr && size != 0)
        return STG_E_INVALIDPOINTER;
    const ULONGLONG end = bytes_->size();
    const ULONG count = static_cast<ULONG>(std::min<ULONGLONG>(size, position_ < end ? end - position_ : 0));
    // With nothing to copy, `buffer` may be null, so memcpy is not called.
    if (count != 0)
        std::memcpy(buffer, bytes_->data() + position_, count);
    position_ += count;
    if (read)
        *read = count;
    return S_OK;
}

HRESULT StorageStream::Write(const void*, ULONG, ULONG* written)
{
    if (written)
        *written = 0;
    return STG_E_ACCESSDENIED;
}

HRESULT StorageStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition)
{
    // A storage's stream refuses every seek it cannot make with the one code.
    if (FAILED(MoveStreamPosition(move, origin, bytes_->size(), position_, newPosition)))
        return STG_E_INVALIDFUNCTION;
    return S_OK;
}

// Hands the target pieces of at most 64 KiB: 100000 bytes go as 65536 and 34464. The position
// advances only by what the target took, so one count serves for both `read` and `written`.
HRESULT StorageStream::CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written)
{
    if (target == nullptr)
        return STG_E_INVALIDPOINTER;
    const ULONGLONG end = bytes_->size();
    ULONGLONG left = std::min<ULONGLONG>(size.QuadPart, position_ < end ? end - position_ : 0);
    ULONGLONG done = 0;
    HRESULT result = S_OK;
    while (left != 0 && SUCCEEDED(result)) {
        const ULONG piece = static_cast<ULONG>(std::min<ULONGLONG>(left, 0x10000));
        ULONG put = 0;
        result = target->Write(bytes_->data() + position_, piece, &put);
        position_ += put;
        done += put;
        // A short write ends the loop even when the target reports success.
        left = put == piece ? left - piece : 0;
    }
    if (read)
        read->QuadPart = done;
    if (written)
        written->QuadPart = done;
    return result;
}

HRESULT StorageStream::Stat(STATSTG* stat, DWORD flags)
{
    if (stat == nullptr)
        return STG_E_INVALIDPOINTER;
    *stat = {};
    if ((flags & STATFLAG_NONAME) == 0 && (stat->pwcsName = TaskMemoryName(name_)) == nullptr)
        return STG_E_INSUFFICIENTMEMORY;
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_->size();
    stat->mtime = modified_;
    stat->ctime = created_;
    stat->grfMode = STGM_READ;
    stat->clsid = clsid_;
    stat->grfStateBits = stateBits_;
    return S_OK;
}

// The clone shares the bytes without copying them and starts at this stream's position.
HRESULT StorageStream::Clone(IStream** copy)
{
    if (copy == nullptr)
        return STG_E_INVALIDPOINTER;
    auto* clone = new (std::nothrow) StorageStream(bytes_, name_, clsid_, modified_, created_, stateBits_);
    if (clone == nullptr)
        return STG_E_INSUFFICIENTMEMORY;
    clone->position_ = position_;
    *copy = clone;
    return S_OK;
}

}  // namespace ole32
