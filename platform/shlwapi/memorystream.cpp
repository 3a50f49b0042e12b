// The platform's one stream over bytes in memory: over its own copy, which it
// may grow (SHCreateMemStream), or read-only over bytes that its creator holds.

#include "shlwapi/memorystream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "host/allocationfailure.h"
#include "platform/shlwapi.h"
#include "refcountedstream.h"
#include "host/streamseek.h"

namespace {

// Reads copy from data_ at position_, whichever constructor set data_, while writes go to owned_
// and are refused unless writable_ is set. A write past the end first goes through Resize, which
// SetSize also uses and which keeps data_ and size_ in step with owned_. The two creating
// functions at the end return the object with the one reference it starts with, so the caller must
// release it.
class MemoryStream final : public RefCountedStream {
public:
    // Over bytes that the caller holds, read-only.
    MemoryStream(const BYTE* data, SIZE_T size) : data_(data), size_(size) {}
    // Over its own bytes, which writes may change and grow.
    explicit MemoryStream(std::vector<BYTE> owned)
        : owned_(std::move(owned)), data_(owned_.data()), size_(owned_.size()), writable_(true)
    {
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (read)
            *read = 0;
        if (!buffer && size != 0)
            return E_POINTER;
        // A position at or past the end gives 0 rather than a wrapped difference. With 10 bytes,
        // position 8 and a request for 4, count is 2 and the result is S_FALSE.
        const SIZE_T count = position_ < size_ ? static_cast<SIZE_T>(std::min<ULONGLONG>(size, size_ - position_)) : 0;
        if (count != 0)
            std::memcpy(buffer, data_ + position_, count);
        position_ += count;
        if (read)
            *read = static_cast<ULONG>(count);
        return count == size ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        if (written)
            *written = 0;
        if (!buffer && size != 0)
            return E_POINTER;
        if (!writable_)
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        if (size == 0)
            return S_OK;
        // A position past the end leaves a gap that Resize zeroes: 2 bytes written at 10 into a
        // 4-byte stream make it 12 long, with bytes 4 to 9 zero.
        if (position_ + size > size_) {
            HRESULT result = Resize(position_ + size);
            if (FAILED(result))
                return result;
        }
        std::memcpy(owned_.data() + position_, buffer, size);
        position_ += size;
        if (written)
            *written = size;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        return MoveStreamPosition(move, origin, size_, position_, newPosition);
    }

    HRESULT SetSize(ULARGE_INTEGER newSize) override
    {
        if (!writable_)
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        // The position stays where it was, so after a cut it may lie past the end.
        return Resize(newSize.QuadPart);
    }

    HRESULT Stat(STATSTG* stat, DWORD /*flags*/) override
    {
        if (!stat)
            return E_POINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = size_;
        stat->grfMode = writable_ ? STGM_READWRITE : STGM_READ;
        return S_OK;
    }

private:
    ~MemoryStream() override = default;

    // Grows (with zeros) or cuts the stream's own bytes.
    HRESULT Resize(ULONGLONG size)
    {
        // Past max_size, resize would throw length_error, not bad_alloc. The test also keeps the
        // cast below lossless.
        if (size > owned_.max_size())
            return E_OUTOFMEMORY;
        return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
            owned_.resize(static_cast<std::size_t>(size));
            // Growing may move the bytes, so data_ is taken again. If resize throws, data_ and
            // size_ still describe the old contents.
            data_ = owned_.data();
            size_ = owned_.size();
            return S_OK;
        });
    }

    // Declared before data_ and size_, because the owning constructor initializes both from it.
    std::vector<BYTE> owned_;
    const BYTE* data_;
    ULONGLONG size_;
    bool writable_ = false;
    ULONGLONG position_ = 0;
};

}  // namespace

IStream* SHCreateMemStream(const BYTE* init, UINT size)
{
    std::vector<BYTE> copy;
    if (FAILED(ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
            // A null init gives an empty stream, whatever size says.
            if (init)
                copy.assign(init, init + size);
            return S_OK;
        })))
        return nullptr;
    return new (std::nothrow) MemoryStream(std::move(copy));
}

HRESULT CreateReadOnlyMemoryStream(const BYTE* data, SIZE_T size, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    if (!data && size != 0)
        return E_INVALIDARG;
    *stream = new (std::nothrow) MemoryStream(data, size);
    return *stream ? S_OK : E_OUTOFMEMORY;
}
