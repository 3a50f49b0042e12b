// The host file behind a stream: open(2) with the flags of its access, the
// look at the name before it is opened, flock(2) for its lock, and reads and
// writes that move the descriptor only when they start elsewhere.

#include "host/hostfile.h"

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/hostcalls.h"

namespace host {

namespace {

constexpr ULONGLONG LargestOffset = static_cast<ULONGLONG>(std::numeric_limits<off_t>::max());

int OpenFlags(const FileOpening& opening)
{
    // Non-blocking until the file is known to be a regular one, so that a
    // pipe without a writer cannot hang the open.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (opening.access) {
    case FileAccess::Write:
        flags |= O_WRONLY;
        break;
    case FileAccess::ReadWrite:
        flags |= O_RDWR;
        break;
    case FileAccess::Read:
        flags |= O_RDONLY;
        break;
    }
    // The file is emptied only once the lock is held (see HostFile::Open).
    if (opening.create)
        flags |= O_CREAT;
    return flags;
}

// Looks at the name first (O_PATH, which opens nothing for reading or
// writing): only a regular file is opened, through the descriptor of the look.
// A file to create is made here, as the flags ask, and looked at by the caller.
// Gives the descriptor, or -1 with the failure.
int ReachFile(const std::string& name, const FileOpening& opening, HRESULT& result)
{
    result = S_OK;
    const int reached = RetryOnInterrupt([&] { return ::open(name.c_str(), O_PATH | O_CLOEXEC); });
    if (reached < 0 && errno == ENOENT && opening.create) {
        const int made = RetryOnInterrupt([&] { return ::open(name.c_str(), OpenFlags(opening), 0666); });
        if (made < 0)
            result = HResultFromErrno(errno);
        return made;
    }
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
    const int descriptor = ReopenLooked(reached, AT_FDCWD, name.c_str(), OpenFlags(opening) & ~O_CREAT);
    if (descriptor < 0)
        result = HResultFromErrno(errno);
    ::close(reached);
    return descriptor;
}

int LockOperation(FileLock lock)
{
    switch (lock) {
    case FileLock::Shared:
        return LOCK_SH;
    case FileLock::Exclusive:
        return LOCK_EX;
    case FileLock::None:
        break;
    }
    return 0;
}

}  // namespace

HostFile::~HostFile()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

HRESULT HostFile::Open(const std::string& name, const FileOpening& opening, HostFileStatus& status)
{
    HRESULT result;
    const int descriptor = ReachFile(name, opening, result);
    if (descriptor < 0)
        return result;
    auto fail = [&](HRESULT failure) {
        ::close(descriptor);
        return failure;
    };
    // The file may have been made just now: it is checked on the descriptor,
    // whose status is the stream's first.
    struct stat checked;
    if (::fstat(descriptor, &checked) != 0)
        return fail(HResultFromErrno(errno));
    if (!S_ISREG(checked.st_mode))
        return fail(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    // Of the flags that F_SETFL changes, the open set only O_NONBLOCK.
    if (::fcntl(descriptor, F_SETFL, 0) < 0)
        return fail(HResultFromErrno(errno));
    if (int operation = LockOperation(opening.lock)) {
        if (RetryOnInterrupt([&] { return ::flock(descriptor, operation | LOCK_NB); }) < 0)
            return fail(errno == EWOULDBLOCK ? HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) : HResultFromErrno(errno));
    }
    if (opening.create) {
        if (RetryOnInterrupt([&] { return ::ftruncate(descriptor, 0); }) < 0 || ::fstat(descriptor, &checked) != 0)
            return fail(HResultFromErrno(errno));
    }
    descriptor_ = descriptor;
    offset_ = 0;
    offsetKnown_ = true;
    IdentityFromStatus(checked, status.identity, &status.accessed);
    return S_OK;
}

HRESULT HostFile::MoveTo(ULONGLONG offset)
{
    if (offsetKnown_ && offset_ == offset)
        return S_OK;
    if (offset > LargestOffset)
        return E_INVALIDARG;
    offsetKnown_ = false;
    if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0)
        return HResultFromErrno(errno);
    offset_ = offset;
    offsetKnown_ = true;
    return S_OK;
}

HRESULT HostFile::ReadAt(ULONGLONG offset, BYTE* buffer, std::size_t size, std::size_t& read)
{
    read = 0;
    HRESULT result = MoveTo(offset);
    if (FAILED(result))
        return result;
    while (read < size) {
        const ssize_t count = RetryOnInterrupt([&] { return ::read(descriptor_, buffer + read, size - read); });
        if (count < 0) {
            offsetKnown_ = false;
            return HResultFromErrno(errno);
        }
        if (count == 0)
            break;
        read += static_cast<std::size_t>(count);
        offset_ += static_cast<ULONGLONG>(count);
    }
    return S_OK;
}

HRESULT HostFile::WriteAt(ULONGLONG offset, const BYTE* buffer, std::size_t size, std::size_t& written)
{
    written = 0;
    HRESULT result = MoveTo(offset);
    if (FAILED(result))
        return result;
    const int error = WriteAll(descriptor_, buffer, size, &written);
    offset_ += written;
    if (error != 0) {
        offsetKnown_ = false;
        return HResultFromErrno(error);
    }
    return S_OK;
}

HRESULT HostFile::Resize(ULONGLONG size)
{
    if (size > LargestOffset)
        return E_INVALIDARG;
    const off_t length = static_cast<off_t>(size);
    return RetryOnInterrupt([&] { return ::ftruncate(descriptor_, length); }) == 0 ? S_OK : HResultFromErrno(errno);
}

HRESULT HostFile::Status(HostFileStatus& status) const
{
    // The descriptor is a regular file's: only a failing fstat says no.
    return ReadHostFileStatus(descriptor_, status.identity, &status.accessed) ? S_OK : HResultFromErrno(errno);
}

}  // namespace host
