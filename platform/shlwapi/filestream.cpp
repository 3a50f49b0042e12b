// The stream over a file that SHCreateStreamOnFileW opens: the storage-mode
// bits become open(2) flags and an advisory lock, so that a writer never meets
// another writer or a reader that denies writing.

#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/allocationfailure.h"
#include "host/hostcalls.h"
#include "host/hostfilename.h"
#include "shlwapi/hostfile.h"
#include "platform/shlwapi.h"

namespace {

constexpr DWORD AccessBits = 0x3;
constexpr DWORD SharingBits = 0x70;
constexpr DWORD KnownModeBits = AccessBits | SharingBits | STGM_CREATE;

bool HasWriteAccess(DWORD mode) { return (mode & AccessBits) != STGM_READ; }

// The lock that a mode takes: writers always lock exclusively; a reader locks
// as far as it denies others (shared when it denies writing, exclusive when it
// denies reading); a reader that denies nothing takes no lock.
int LockOperation(DWORD mode)
{
    if (HasWriteAccess(mode))
        return LOCK_EX;
    switch (mode & SharingBits) {
    case STGM_SHARE_DENY_WRITE:
        return LOCK_SH;
    case STGM_SHARE_EXCLUSIVE:
    case STGM_SHARE_DENY_READ:
        return LOCK_EX;
    default:
        return 0;
    }
}

bool IsValidMode(DWORD mode)
{
    if ((mode & ~KnownModeBits) != 0 || (mode & AccessBits) == AccessBits || (mode & SharingBits) > STGM_SHARE_DENY_NONE)
        return false;
    // Creating truncates, which a stream without write access must not do.
    return !(mode & STGM_CREATE) || HasWriteAccess(mode);
}

int OpenFlags(DWORD mode)
{
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (mode & AccessBits) {
    case STGM_WRITE:
        flags |= O_WRONLY;
        break;
    case STGM_READWRITE:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    // The file is truncated only once the lock is held (see OpenLockedFile).
    if (mode & STGM_CREATE)
        flags |= O_CREAT;
    return flags;
}

FILETIME FileTimeFromTimespec(const timespec& time)
{
    constexpr ULONGLONG SecondsFrom1601To1970 = 11644473600ull;
    ULONGLONG ticks = (static_cast<ULONGLONG>(time.tv_sec) + SecondsFrom1601To1970) * 10000000ull +
                      static_cast<ULONGLONG>(time.tv_nsec) / 100;
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

class FileStream final : public IStream, public IHostFile {
public:
    FileStream(int descriptor, DWORD mode, std::string name)
        : descriptor_(descriptor), mode_(mode), name_(std::move(name))
    {
    }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *object = static_cast<IStream*>(this);
            AddRef();
            return S_OK;
        }
        if (riid == IID_IHostFile) {
            *object = static_cast<IHostFile*>(this);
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
        return left;
    }

    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (read)
            *read = 0;
        if (!buffer && size != 0)
            return E_POINTER;
        ULONG done = 0;
        while (done < size) {
            ssize_t count =
                RetryOnInterrupt([&] { return ::read(descriptor_, static_cast<BYTE*>(buffer) + done, size - done); });
            if (count < 0) {
                if (read)
                    *read = done;
                return HResultFromErrno(errno);
            }
            if (count == 0)
                break;
            done += static_cast<ULONG>(count);
        }
        if (read)
            *read = done;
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
        std::size_t done = 0;
        const int error = WriteAll(descriptor_, buffer, size, &done);
        if (written)
            *written = static_cast<ULONG>(done);
        return error ? HResultFromErrno(error) : S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        LONGLONG base;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = ::lseek(descriptor_, 0, SEEK_CUR);
            break;
        case STREAM_SEEK_END: {
            struct stat status;
            base = ::fstat(descriptor_, &status) == 0 ? status.st_size : -1;
            break;
        }
        default:
            return E_INVALIDARG;
        }
        if (base < 0)
            return HResultFromErrno(errno);
        LONGLONG target;
        if (__builtin_add_overflow(base, move.QuadPart, &target))
            return move.QuadPart < 0 ? HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK) : E_INVALIDARG;
        if (target < 0)
            return HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);
        off_t reached = ::lseek(descriptor_, static_cast<off_t>(target), SEEK_SET);
        if (reached < 0)
            return HResultFromErrno(errno);
        if (newPosition)
            newPosition->QuadPart = static_cast<ULONGLONG>(reached);
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER newSize) override
    {
        if (!HasWriteAccess(mode_))
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        if (newSize.QuadPart > static_cast<ULONGLONG>(LLONG_MAX))
            return E_INVALIDARG;
        off_t size = static_cast<off_t>(newSize.QuadPart);
        return RetryOnInterrupt([&] { return ::ftruncate(descriptor_, size); }) == 0 ? S_OK : HResultFromErrno(errno);
    }

    HRESULT Stat(STATSTG* stat, DWORD /*flags*/) override
    {
        if (!stat)
            return E_POINTER;
        struct stat status;
        if (::fstat(descriptor_, &status) != 0)
            return HResultFromErrno(errno);
        std::memset(stat, 0, sizeof *stat);
        // The stream has no name to give, whatever the flags ask.
        stat->pwcsName = nullptr;
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(status.st_size);
        stat->mtime = FileTimeFromTimespec(status.st_mtim);
        stat->ctime = FileTimeFromTimespec(status.st_ctim);
        stat->atime = FileTimeFromTimespec(status.st_atim);
        stat->grfMode = mode_;
        return S_OK;
    }

    HRESULT Commit(DWORD /*flags*/) override { return S_OK; }

    HRESULT GetHostFileIdentity(host::HostFileIdentity* identity) override
    {
        if (!identity)
            return E_POINTER;
        return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
            host::HostFileIdentity read;
            if (!host::ReadHostFileStatus(descriptor_, read))
                return E_FAIL;
            read.name = name_;
            *identity = std::move(read);
            return S_OK;
        });
    }

    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Closing the descriptor drops its lock.
    ~FileStream() { ::close(descriptor_); }

    int descriptor_;
    DWORD mode_;
    std::string name_;  // the host name it was opened by
    ULONG references_ = 1;
};

// Looks at the name first (O_PATH, which opens nothing for reading or
// writing): only a regular file is a stream, and a directory, a pipe or a
// device is refused before it is opened. Gives the descriptor that reaches
// the file, or -1 with the failure.
int ReachFile(const std::string& name, DWORD mode, HRESULT& result)
{
    int reached = RetryOnInterrupt([&] { return ::open(name.c_str(), O_PATH | O_CLOEXEC); });
    // A file to create is made here, as the flags ask, and looked at below.
    if (reached < 0 && errno == ENOENT && (mode & STGM_CREATE))
        return RetryOnInterrupt([&] { return ::open(name.c_str(), OpenFlags(mode), 0666); });
    if (reached < 0) {
        result = HResultFromErrno(errno);
        return -1;
    }
    struct stat status;
    const bool looked = ::fstat(reached, &status) == 0;
    if (!looked || !S_ISREG(status.st_mode)) {
        result = looked ? HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) : HResultFromErrno(errno);
        ::close(reached);
        return -1;
    }
    // Opened again through its descriptor, it is the same file.
    const std::string self = DescriptorPath(reached);
    int descriptor = RetryOnInterrupt([&] { return ::open(self.c_str(), OpenFlags(mode) & ~O_CREAT); });
    ::close(reached);
    return descriptor;
}

// Opens the host file for the mode, takes the mode's lock and, when creating,
// truncates under that lock. Gives the descriptor, or -1 with the failure.
int OpenLockedFile(const std::string& name, DWORD mode, HRESULT& result)
{
    result = S_OK;
    int descriptor = ReachFile(name, mode, result);
    if (descriptor < 0) {
        if (SUCCEEDED(result))
            result = HResultFromErrno(errno);
        return -1;
    }
    auto fail = [&](HRESULT failure) {
        ::close(descriptor);
        result = failure;
        return -1;
    };
    // The file may have been made just now, or the name looked at a moment
    // ago: it is checked again on the descriptor (opened non-blocking, so
    // that a pipe without a writer cannot hang).
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
        return fail(HResultFromErrno(errno));
    if (!S_ISREG(status.st_mode))
        return fail(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0)
        return fail(HResultFromErrno(errno));

    if (int operation = LockOperation(mode)) {
        if (RetryOnInterrupt([&] { return ::flock(descriptor, operation | LOCK_NB); }) < 0)
            return fail(errno == EWOULDBLOCK ? HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) : HResultFromErrno(errno));
    }
    if (mode & STGM_CREATE) {
        if (RetryOnInterrupt([&] { return ::ftruncate(descriptor, 0); }) < 0)
            return fail(HResultFromErrno(errno));
    }
    result = S_OK;
    return descriptor;
}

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
    HRESULT result;
    int descriptor = OpenLockedFile(name, mode, result);
    if (descriptor < 0)
        return result;
    *stream = new (std::nothrow) FileStream(descriptor, mode, std::move(name));
    if (!*stream) {
        ::close(descriptor);
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
