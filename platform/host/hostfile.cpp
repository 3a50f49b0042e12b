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

int AccessFlags(FileAccess access)
{
    switch (access) {
    case FileAccess::Write:
        return O_WRONLY;
    case FileAccess::ReadWrite:
        return O_RDWR;
    case FileAccess::Read:
        break;
    }
    return O_RDONLY;
}

// A file reached by its name and opened: its descriptor and its status, and
// whether the open set O_NONBLOCK.
struct ReachedFile {
    int descriptor = -1;
    struct stat status {};
    bool nonBlocking = false;
};

// Makes the file, as the flags ask. Non-blocking, so that a pipe made under
// the name meanwhile cannot hang the open; the file is emptied only once the
// lock is held (see HostFile::Open).
HRESULT MakeFile(const std::string& name, FileAccess access, ReachedFile& reached)
{
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_CREAT | AccessFlags(access);
    reached.descriptor = RetryOnInterrupt([&] { return ::open(name.c_str(), flags, 0666); });
    if (reached.descriptor < 0)
        return HResultFromErrno(errno);
    reached.nonBlocking = true;
    if (::fstat(reached.descriptor, &reached.status) != 0)
        return HResultFromErrno(errno);
    return S_OK;
}

// Looks at the name first (O_PATH, which opens nothing for reading or
// writing): only a regular file is opened, through the descriptor of the look,
// so it is that same file, and its status is the look's. A file to create is
// made when the name leads nowhere.
HRESULT ReachFile(const std::string& name, const FileOpening& opening, ReachedFile& reached)
{
    const int looked = RetryOnInterrupt([&] { return ::open(name.c_str(), O_PATH | O_CLOEXEC); });
    if (looked < 0 && errno == ENOENT && opening.create)
        return MakeFile(name, opening.access, reached);
    if (looked < 0)
        return HResultFromErrno(errno);
    HRESULT result = S_OK;
    if (::fstat(looked, &reached.status) != 0) {
        result = HResultFromErrno(errno);
    } else if (!S_ISREG(reached.status.st_mode)) {
        result = HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    } else {
        // A regular file: opening it cannot block on a missing peer. Opened
        // again through the look, it is the same file.
        const int flags = O_CLOEXEC | O_NOCTTY | AccessFlags(opening.access);
        reached.descriptor = ReopenLooked(looked, AT_FDCWD, name.c_str(), flags);
        if (reached.descriptor < 0)
            result = HResultFromErrno(errno);
    }
    ::close(looked);
    return result;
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
    ReachedFile reached;
    HRESULT result = ReachFile(name, opening, reached);
    const int descriptor = reached.descriptor;
    auto fail = [&](HRESULT failure) {
        if (descriptor >= 0)
            ::close(descriptor);
        return failure;
    };
    if (FAILED(result))
        return fail(result);
    struct stat& checked = reached.status;
    // A file made just now may be something else made under its name meanwhile.
    if (!S_ISREG(checked.st_mode))
        return fail(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    // Of the flags that F_SETFL changes, the open set only O_NONBLOCK.
    if (reached.nonBlocking && ::fcntl(descriptor, F_SETFL, 0) < 0)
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
