#include "inspecttarget.h"

#include <cstring>
#include <memory>

#include "argumentconversion.h"
#include "linkaccess.h"
#include "linkformat/linklayout.h"
#include "platform/ole32.h"
#include "platform/shell32.h"
#include "platform/shellinterfaces.h"

namespace {

// A file up to this size is loaded from its bytes, which a second copy in the
// object keeps within the memory that Inspect may use beyond the largest file.
constexpr SIZE_T ObjectCopyHeadroom = 16 * 1024 * 1024;

// The longest arguments a link holds: a 16-bit count, and the terminator.
constexpr DWORD MaxArgumentChars = LinkMaxCount + 1;

// A read-only stream over bytes that the caller keeps alive, so that the
// object reads the file's bytes without another copy of them.
class BorrowedBytesStream final : public IStream {
public:
    // Keeps only the pointer, so the bytes must stay unchanged and allocated until the last read.
    BorrowedBytesStream(const BYTE* data, SIZE_T size) : data_(data), size_(size) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // It lives on the caller's stack, and outlives every reference.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        // The subtraction cannot wrap because `position_` stays at or below `size_`. With 10 bytes
        // and the position at 8, a request for 4 copies 2 and returns S_FALSE.
        const SIZE_T count = size < size_ - position_ ? size : size_ - position_;
        if (count > 0)
            std::memcpy(buffer, data_ + position_, count);
        position_ += count;
        if (read)
            *read = static_cast<ULONG>(count);
        return count == size ? S_OK : S_FALSE;
    }
    HRESULT Write(const void*, ULONG, ULONG*) override { return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED); }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        // An origin that is neither the start nor the current position counts as the end.
        const LONGLONG base = origin == STREAM_SEEK_SET   ? 0
                              : origin == STREAM_SEEK_CUR ? static_cast<LONGLONG>(position_)
                                                          : static_cast<LONGLONG>(size_);
        const LONGLONG target = base + move.QuadPart;
        if (target < 0)
            return HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);
        // Clamping keeps the rule that Read relies on: in a stream of 100 bytes, a seek to 150
        // lands on 100, and 100 is also what the caller is told.
        position_ = static_cast<ULONGLONG>(target) < size_ ? static_cast<SIZE_T>(target) : size_;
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
        // Only the type and the size are filled in; the name stays null whatever flags were
        // passed.
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = size_;
        return S_OK;
    }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    const BYTE* data_;
    SIZE_T size_;
    SIZE_T position_ = 0;
};

// Returns an object that the caller must release, or null when any step of loading fails.
IShellLinkW* LoadLink(InspectedFile& file)
{
    IShellLinkW* link = nullptr;
    if (file.path != "-" && file.bytes.size() > ObjectCopyHeadroom) {
        // Assigning a new vector frees the storage, which clear() would keep as capacity. It has
        // to happen before Open, whose object makes its own copy.
        file.bytes = std::vector<BYTE>();
        const std::u16string path = WideFromUtf8Argument(file.path.c_str());
        // Mode 0 is read access, and with no place for the stream Open closes the file itself
        // before it returns.
        return SUCCEEDED(Open(path.c_str(), nullptr, &link, 0)) ? link : nullptr;
    }
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return nullptr;
    IPersistStream* persist = nullptr;
    BorrowedBytesStream stream(file.bytes.data(), file.bytes.size());
    HRESULT result = link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(result)) {
        result = persist->Load(&stream);
        persist->Release();
    }
    // Covers both a missing IPersistStream and a failed Load; `persist` is already released here,
    // so only the link is left to let go.
    if (FAILED(result)) {
        link->Release();
        return nullptr;
    }
    return link;
}

}  // namespace

void WriteTarget(linkformat::FieldSink& sink, InspectedFile& file, InspectFacts& facts)
{
    sink.Key("target");
    sink.BeginObject();
    IShellLinkW* link = facts.loadable ? LoadLink(file) : nullptr;
    sink.Key("path");
    if (link) {
        auto path = std::make_unique_for_overwrite<WCHAR[]>(MaxTargetPathChars);
        path[0] = 0;
        if (SUCCEEDED(link->GetPath(path.get(), MaxTargetPathChars, nullptr, 0)))
            facts.targetPath = path.get();
        sink.Text(facts.targetPath);
    } else {
        sink.Null();
    }
    sink.Key("arguments");
    if (link) {
        auto arguments = std::make_unique_for_overwrite<WCHAR[]>(MaxArgumentChars);
        arguments[0] = 0;
        (void)link->GetArguments(arguments.get(), MaxArgumentChars);
        sink.Text(arguments.get());
        link->Release();
    } else {
        sink.Null();
    }
    sink.Key("sources");
    sink.BeginArray();
    for (const TargetSource& source : facts.sources) {
        sink.BeginObject();
        sink.Key("from");
        sink.Ascii(source.from);
        linkformat::KeyText(sink, "path", source.path);
        sink.EndObject();
    }
    sink.EndArray();
    sink.EndObject();
}
