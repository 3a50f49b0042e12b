// An IStream over a byte buffer, for handing bytes to the loaders without the
// disk, and for making a stream's seek or write fail on purpose.
#pragma once

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/com.h"

// The position stays within the buffer: reads and seeks are clamped to its end and writes grow it
// first. Read depends on this, as its subtraction would wrap otherwise.
class MemoryStream final : public IStream {
public:
    // Chosen at construction and kept for the stream's life. Reads have no fault, so a stream can
    // be loaded before its seek or write fails.
    enum class Fault { None, Seek, Write, ShortWrite };

    explicit MemoryStream(std::vector<BYTE> bytes, Fault fault = Fault::None)
        : bytes_(std::move(bytes)), fault_(fault)
    {
    }
    // Copies the data, so the caller's array need not outlive the stream.
    MemoryStream(const BYTE* data, SIZE_T size) : MemoryStream(std::vector<BYTE>(data, data + size)) {}

    // What the stream holds now, with its writes included. The reference ends with the stream, so
    // take a copy before the last Release.
    const std::vector<BYTE>& bytes() const { return bytes_; }

    // Made with new, the stream frees itself at its last Release; on the stack it
    // starts with the caller's reference, which the code under test never drops.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        ULONG left = --references_;
        if (left == 0)
            delete this;
        // Uses the local count because the member is gone once the object has deleted itself.
        return left;
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        // With 10 bytes and the position at 8, a request for 4 gets 2 and S_FALSE.
        const SIZE_T count = std::min<SIZE_T>(size, bytes_.size() - position_);
        // An empty buffer may have a null data pointer, which memcpy must not get even for zero
        // bytes.
        if (count > 0)
            std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        if (read)
            *read = static_cast<ULONG>(count);
        // S_FALSE passes SUCCEEDED, so a caller has to compare the result or the count to notice a
        // short read.
        return count == size ? S_OK : S_FALSE;
    }
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        // Fails before anything is stored: bytes, position and `written` stay as they were.
        if (fault_ == Fault::Write)
            return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
        // A short write stores a part of what it was given and says so.
        const ULONG count = fault_ == Fault::ShortWrite ? size / 2 : size;
        // Writing inside the buffer overwrites without changing its size; just the part beyond the
        // end makes it grow. A short write of 5 bytes stores 2 and still returns S_OK.
        if (position_ + count > bytes_.size())
            bytes_.resize(position_ + count);
        if (count > 0)
            std::memcpy(bytes_.data() + position_, buffer, count);
        position_ += count;
        if (written)
            *written = count;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        if (fault_ == Fault::Seek)
            return HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE);
        // An origin other than the start or the current position counts from the end.
        const LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                              : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position_)
                                                          : static_cast<LONGLONG>(bytes_.size());
        // Signed, so that a move before the start shows: from position 2, a move of -5 gives -3,
        // which is refused with the position unchanged.
        const LONGLONG target = base + move.QuadPart;
        if (target < 0)
            return HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);
        // A target past the end stops at the end: 20 in a buffer of 8 bytes gives 8, and that is
        // the position reported.
        position_ = std::min<SIZE_T>(static_cast<SIZE_T>(target), bytes_.size());
        if (newPosition)
            newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        *stat = STATSTG{};
        // The name stays null whatever the flags ask for, so the caller has no string to free.
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = bytes_.size();
        return S_OK;
    }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    std::vector<BYTE> bytes_;
    Fault fault_;
    SIZE_T position_ = 0;
    // Starts at 1 for the creator, who gives that reference up with Release and needs no AddRef.
    ULONG references_ = 1;
};
