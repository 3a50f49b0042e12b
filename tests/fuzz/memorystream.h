// A read-only IStream over a byte buffer, so that the fuzz targets hand their
// input to the loaders without touching the disk.
#pragma once

#include <cstring>
#include <vector>

#include "platform/com.h"

// Keeps its own copy of the input, so the caller's buffer need not outlive the stream. Read and
// Seek share one position and both keep it between 0 and the buffer's size. Lifetime goes by the
// reference count: the creator makes the object with new and gives up its reference through
// Release.
class MemoryStream final : public IStream {
public:
    MemoryStream(const BYTE* data, SIZE_T size) : bytes_(data, data + size) {}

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
        // The count is kept in a local because the member is gone once the object deletes itself.
        ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        // Cannot wrap below zero, since the position never passes the end.
        SIZE_T available = bytes_.size() - position_;
        SIZE_T count = size < available ? size : available;
        if (count > 0)
            std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        if (read)
            *read = static_cast<ULONG>(count);
        // A short read still delivers what is left: with 10 bytes and position 8, asking for 4
        // copies 2 and returns S_FALSE.
        return count == size ? S_OK : S_FALSE;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_ACCESSDENIED; }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        LONGLONG base = origin == STREAM_SEEK_SET ? 0
                        : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position_)
                                                    : static_cast<LONGLONG>(bytes_.size());
        LONGLONG target = base + move.QuadPart;
        if (target < 0)
            return E_INVALIDARG;
        // A target past the end stops at the end: seeking to 25 in 10 bytes gives 10, which is
        // also what newPosition reports.
        position_ = static_cast<SIZE_T>(target) < bytes_.size() ? static_cast<SIZE_T>(target) : bytes_.size();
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
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = bytes_.size();
        return S_OK;
    }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Private, so that the object can't live on the stack and is destroyed through Release.
    ~MemoryStream() = default;
    std::vector<BYTE> bytes_;
    SIZE_T position_ = 0;
    // Starts at the creator's own reference, with no AddRef needed.
    ULONG references_ = 1;
};
