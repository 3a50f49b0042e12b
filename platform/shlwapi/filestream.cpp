// The stream over a file that SHCreateStreamOnFileW opens: the storage-mode
// bits become the host file's access and advisory lock, so that a writer never
// meets another writer or a reader that denies writing. Reads go through a
// buffer that holds the whole of a small file, so that a reader of a link file
// makes one read of it, however many fields it reads.

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "host/allocationfailure.h"
#include "host/hostfile.h"
#include "host/hostfilename.h"
#include "host/hostfilestatus.h"
#include "shlwapi/shlwapihostfile.h"
#include "host/streamseek.h"
#include "platform/shlwapi.h"
#include "refcountedstream.h"

namespace {

constexpr DWORD AccessBits = 0x3;
constexpr DWORD SharingBits = 0x70;
constexpr DWORD KnownModeBits = AccessBits | SharingBits | STGM_CREATE;

// The most that the read buffer holds: far more than any real link file.
constexpr std::size_t ReadBufferLimit = 64 * 1024;

bool HasWriteAccess(DWORD mode) { return (mode & AccessBits) != STGM_READ; }

bool IsValidMode(DWORD mode)
{
    if ((mode & ~KnownModeBits) != 0 || (mode & AccessBits) == AccessBits || (mode & SharingBits) > STGM_SHARE_DENY_NONE)
        return false;
    // Creating truncates, which a stream without write access must not do.
    return !(mode & STGM_CREATE) || HasWriteAccess(mode);
}

// How a mode opens the file. Writers always lock exclusively; a reader locks
// as far as it denies others (shared when it denies writing, exclusive when it
// denies reading); a reader that denies nothing takes no lock.
host::FileOpening OpeningFor(DWORD mode)
{
    host::FileOpening opening;
    switch (mode & AccessBits) {
    case STGM_WRITE:
        opening.access = host::FileAccess::Write;
        break;
    case STGM_READWRITE:
        opening.access = host::FileAccess::ReadWrite;
        break;
    default:
        opening.access = host::FileAccess::Read;
        break;
    }
    if (HasWriteAccess(mode)) {
        opening.lock = host::FileLock::Exclusive;
    } else {
        switch (mode & SharingBits) {
        case STGM_SHARE_DENY_WRITE:
            opening.lock = host::FileLock::Shared;
            break;
        case STGM_SHARE_EXCLUSIVE:
        case STGM_SHARE_DENY_READ:
            opening.lock = host::FileLock::Exclusive;
            break;
        default:
            opening.lock = host::FileLock::None;
            break;
        }
    }
    opening.create = (mode & STGM_CREATE) != 0;
    return opening;
}

FILETIME FileTimeFromTimespec(const timespec& time)
{
    const ULONGLONG ticks = FileTimeTicks(time.tv_sec, static_cast<std::uint32_t>(time.tv_nsec));
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The stream keeps its own position and the file's status, and reads through
// a buffer sized when it is opened (the file's size then, up to
// ReadBufferLimit). Every byte it gives was read after the status it tells was
// taken: a status taken again drops what the buffer held. The status is taken
// again only when the stream has read or written the file since it took the
// last one, except by a read of the whole file as that status tells it: then
// the stream holds one version of the file, which every later read (up to its
// end), seek and status describes without asking the file again.
class FileStream final : public RefCountedStream, public IHostFile {
public:
    FileStream(DWORD mode, std::string name) : mode_(mode), name_(std::move(name)) {}

    // Opens the host file and sizes the buffer for it.
    HRESULT Open()
    {
        HRESULT result = file_.Open(name_, OpeningFor(mode_), status_);
        if (FAILED(result))
            return result;
        capacity_ = static_cast<std::size_t>(std::min<ULONGLONG>(StatusSize(), ReadBufferLimit));
        if (capacity_ != 0) {
            buffer_.reset(new (std::nothrow) BYTE[capacity_]);
            if (!buffer_)
                return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    // The one count and interface map serve both interfaces.
    HRESULT QueryInterface(REFIID riid, void** object) override { return RefCountedStream::QueryInterface(riid, object); }
    ULONG AddRef() override { return RefCountedStream::AddRef(); }
    ULONG Release() override { return RefCountedStream::Release(); }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (read)
            *read = 0;
        if (!buffer && size != 0)
            return E_POINTER;
        BYTE* out = static_cast<BYTE*>(buffer);
        ULONG done = 0;
        HRESULT result = S_OK;
        while (done < size) {
            const ULONG copied = CopyBuffered(out + done, size - done);
            done += copied;
            if (copied != 0)
                continue;
            if (HoldsWholeFile())
                break;
            // A read larger than the buffer goes straight to the caller.
            const bool direct = size - done > capacity_;
            std::size_t got = 0;
            result = ReadFile(direct ? out + done : buffer_.get(), direct ? size - done : FillSize(), got);
            if (direct) {
                done += static_cast<ULONG>(got);
                position_ += got;
            } else {
                bufferStart_ = position_;
                buffered_ = got;
            }
            if (FAILED(result) || got == 0 || direct)
                break;
        }
        if (read)
            *read = done;
        if (FAILED(result))
            return result;
        return done == size ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG size, ULONG* written) override
    {
        if (written)
            *written = 0;
        if (!buffer && size != 0)
            return E_POINTER;
        if (!HasWriteAccess(mode_))
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        buffered_ = 0;
        statusCurrent_ = false;
        std::size_t done = 0;
        HRESULT result = file_.WriteAt(position_, static_cast<const BYTE*>(buffer), size, done);
        position_ += done;
        if (written)
            *written = static_cast<ULONG>(done);
        return result;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        if (origin == STREAM_SEEK_END) {
            HRESULT result = CurrentStatus();
            if (FAILED(result))
                return result;
        }
        return MoveStreamPosition(move, origin, StatusSize(), position_, newPosition);
    }

    HRESULT SetSize(ULARGE_INTEGER newSize) override
    {
        if (!HasWriteAccess(mode_))
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        buffered_ = 0;
        statusCurrent_ = false;
        return file_.Resize(newSize.QuadPart);
    }

    HRESULT Stat(STATSTG* stat, DWORD /*flags*/) override
    {
        if (!stat)
            return E_POINTER;
        HRESULT result = CurrentStatus();
        if (FAILED(result))
            return result;
        std::memset(stat, 0, sizeof *stat);
        // The stream has no name to give, whatever the flags ask.
        stat->pwcsName = nullptr;
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = StatusSize();
        stat->mtime = FileTimeFromTimespec(status_.identity.modified);
        stat->ctime = FileTimeFromTimespec(status_.identity.changed);
        stat->atime = FileTimeFromTimespec(status_.accessed);
        stat->grfMode = mode_;
        return S_OK;
    }

    HRESULT GetHostFileIdentity(host::HostFileIdentity* identity) override
    {
        if (!identity)
            return E_POINTER;
        HRESULT result = CurrentStatus();
        if (FAILED(result))
            return result;
        return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
            host::HostFileIdentity told = status_.identity;
            told.name = name_;
            *identity = std::move(told);
            return S_OK;
        });
    }

private:
    ~FileStream() override = default;

    void* OtherInterface(REFIID riid) override
    {
        return riid == IID_IHostFile ? static_cast<IHostFile*>(this) : nullptr;
    }

    ULONGLONG StatusSize() const { return static_cast<ULONGLONG>(status_.identity.size); }

    // Copies what the buffer holds at the position, as far as `size` goes.
    ULONG CopyBuffered(BYTE* out, ULONG size)
    {
        if (position_ < bufferStart_ || position_ - bufferStart_ >= buffered_)
            return 0;
        const std::size_t offset = static_cast<std::size_t>(position_ - bufferStart_);
        const ULONG count = static_cast<ULONG>(std::min<std::size_t>(size, buffered_ - offset));
        std::memcpy(out, buffer_.get() + offset, count);
        position_ += count;
        return count;
    }

    // The buffer holds the one version of the file that the status tells.
    bool HoldsWholeFile() const { return statusCurrent_ && bufferStart_ == 0 && buffered_ == StatusSize(); }

    // What a fill of the buffer asks for: no further than the file's end as
    // the status tells it, unless the position is past that end already.
    std::size_t FillSize() const
    {
        if (statusCurrent_ && position_ < StatusSize())
            return static_cast<std::size_t>(std::min<ULONGLONG>(capacity_, StatusSize() - position_));
        return capacity_;
    }

    // Reads at the position; the status stays current only when this read
    // took the whole file that it tells.
    HRESULT ReadFile(BYTE* into, std::size_t size, std::size_t& got)
    {
        HRESULT result = file_.ReadAt(position_, into, size, got);
        if (FAILED(result) || position_ != 0 || got != StatusSize())
            statusCurrent_ = false;
        return result;
    }

    // Takes the file's status again when the stream has touched the file since
    // it took the last one.
    HRESULT CurrentStatus()
    {
        if (statusCurrent_)
            return S_OK;
        HRESULT result = file_.Status(status_);
        if (FAILED(result))
            return result;
        buffered_ = 0;
        statusCurrent_ = true;
        return S_OK;
    }

    host::HostFile file_;
    DWORD mode_;
    std::string name_;  // the host name it was opened by
    host::HostFileStatus status_;
    bool statusCurrent_ = true;
    ULONGLONG position_ = 0;
    std::unique_ptr<BYTE[]> buffer_;
    std::size_t capacity_ = 0;
    ULONGLONG bufferStart_ = 0;  // the file offset of the buffer's first byte
    std::size_t buffered_ = 0;
};

}  // namespace

HRESULT SHCreateStreamOnFileW(LPCWSTR file, DWORD mode, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    if (!file || !IsValidMode(mode))
        return E_INVALIDARG;
    std::string name;
    HRESULT converted = ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        return HostFileNameFromWide(file, name) ? S_OK : HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    });
    if (FAILED(converted))
        return converted;
    if (name.empty())
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    FileStream* opened = new (std::nothrow) FileStream(mode, std::move(name));
    if (!opened)
        return E_OUTOFMEMORY;
    HRESULT result = opened->Open();
    if (FAILED(result)) {
        opened->Release();
        return result;
    }
    *stream = opened;
    return S_OK;
}
