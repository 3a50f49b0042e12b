// A stream of a compound file opened read only: its bytes, read and sought
// like any stream; writes are refused.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/com.h"

namespace ole32 {

class StorageStream final : public IStream {
public:
    StorageStream(std::shared_ptr<const std::vector<BYTE>> bytes, std::u16string name, CLSID clsid, FILETIME modified,
                  FILETIME created, DWORD stateBits)
        : bytes_(std::move(bytes)), name_(std::move(name)), clsid_(clsid), modified_(modified), created_(created),
          stateBits_(stateBits)
    {
    }

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT Write(const void*, ULONG, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** copy) override;

private:
    ~StorageStream() = default;

    std::atomic<ULONG> references_{1};
    std::shared_ptr<const std::vector<BYTE>> bytes_;
    ULONGLONG position_ = 0;
    std::u16string name_;
    CLSID clsid_;
    FILETIME modified_;
    FILETIME created_;
    DWORD stateBits_;
};

// A copy of `name` with its terminator in a block of the task allocator; null
// when memory runs out.
LPOLESTR TaskMemoryName(const std::u16string& name);

}  // namespace ole32
