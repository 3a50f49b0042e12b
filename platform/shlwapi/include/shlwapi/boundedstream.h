// A stream that ends where a checked size ended it, over another stream: what
// the stream under it holds past that end (grown since the check) is never
// read, and a reader that sizes its work from Stat sees the checked size.
#pragma once

#include "platform/com.h"

// Lives as long as the one call that reads through it (it holds no reference
// of its own and is never handed out), and is the only reader of the stream
// under it meanwhile. Reading only: writes are refused.
class BoundedStream final : public IStream {
public:
    // `start` is the stream's position now, `end` the offset where it ends.
    BoundedStream(IStream* stream, ULONGLONG start, ULONGLONG end) : stream_(stream), position_(start), end_(end) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER) override;
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    IStream* stream_;
    ULONGLONG position_;
    ULONGLONG end_;
};
