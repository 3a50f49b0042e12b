// The atomic file save behind IPersistFile::Save: temporary file, fsync,
// rename over the target.

#include "host/atomicfilewrite.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/hostcalls.h"

namespace host {

namespace {

constexpr int MaxLinkHops = 40;          // as the system's own path lookup allows
constexpr int MaxTemporaryAttempts = 16;
constexpr std::size_t MaxNameBytes = NAME_MAX;

std::string DirectoryOf(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string BaseNameOf(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The file that `name` ends at once every symbolic link is followed; it need
// not exist yet (a dangling link names the file to create).
HRESULT FollowLinks(std::string name, std::string& target)
{
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat status;
        if (::lstat(name.c_str(), &status) != 0) {
            if (errno != ENOENT)
                return HResultFromErrno(errno);
            target = name;
            return S_OK;
        }
        if (!S_ISLNK(status.st_mode)) {
            target = name;
            return S_OK;
        }
        char content[PATH_MAX];
        ssize_t length = ::readlink(name.c_str(), content, sizeof content);
        if (length < 0)
            return HResultFromErrno(errno);
        if (static_cast<std::size_t>(length) >= sizeof content)
            return HResultFromErrno(ENAMETOOLONG);
        std::string next(content, static_cast<std::size_t>(length));
        name = next[0] == '/' ? next : DirectoryOf(name) + "/" + next;
    }
    return HResultFromErrno(ELOOP);
}

// The file that a save replaces, when there is one: its mode and owner, which
// the new file takes over, and the lock that it holds while it is replaced.
struct ExistingFile {
    bool exists = false;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    int lock = -1;
};

// Opens the existing target for writing and locks it as a writer would, so
// that a file that another writer holds is left alone.
HRESULT LockExistingTarget(const std::string& target, ExistingFile& existing)
{
    struct stat status;
    if (::lstat(target.c_str(), &status) != 0)
        return errno == ENOENT ? S_OK : HResultFromErrno(errno);
    if (!S_ISREG(status.st_mode))
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    int descriptor = RetryOnInterrupt([&] { return ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (descriptor < 0)
        return HResultFromErrno(errno);
    if (RetryOnInterrupt([&] { return ::flock(descriptor, LOCK_EX | LOCK_NB); }) < 0) {
        HRESULT result = errno == EWOULDBLOCK ? HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) : HResultFromErrno(errno);
        ::close(descriptor);
        return result;
    }
    existing = {true, status.st_mode & 07777, status.st_uid, status.st_gid, descriptor};
    return S_OK;
}

// Creates a new file beside the target: the target's name, cut so that the
// whole fits a name, and a random suffix.
int CreateTemporary(const std::string& target, std::string& temporary, int& error)
{
    static std::random_device source;
    const std::string directory = DirectoryOf(target);
    const std::string base = BaseNameOf(target);
    for (int attempt = 0; attempt < MaxTemporaryAttempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(source()));
        std::string suffixText(suffix);
        temporary = directory + "/" + base.substr(0, MaxNameBytes - suffixText.size()) + suffixText;
        int descriptor = RetryOnInterrupt(
            [&] { return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666); });
        if (descriptor >= 0)
            return descriptor;
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

// Writes every piece in order and flushes them to the disk; 0 or the errno of
// the failure.
int WriteWhole(int descriptor, const std::vector<BytePiece>& pieces)
{
    for (const BytePiece& piece : pieces) {
        std::size_t done = 0;
        while (done < piece.size()) {
            ssize_t count =
                RetryOnInterrupt([&] { return ::write(descriptor, piece.data() + done, piece.size() - done); });
            if (count < 0)
                return errno;
            if (count == 0)
                return ENOSPC;
            done += static_cast<std::size_t>(count);
        }
    }
    return RetryOnInterrupt([&] { return ::fsync(descriptor); }) == 0 ? 0 : errno;
}

// The rename reaches the disk once the directory is flushed too; a directory
// that cannot be flushed does not undo a save that is already in place.
void FlushDirectory(const std::string& directory)
{
    int descriptor = RetryOnInterrupt([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

HRESULT ReplaceTarget(const std::string& target, const std::vector<BytePiece>& pieces, const ExistingFile& existing)
{
    // Made first: nothing that can fail may follow the rename.
    const std::string directory = DirectoryOf(target);
    std::string temporary;
    int error = 0;
    int descriptor = CreateTemporary(target, temporary, error);
    if (descriptor < 0)
        return HResultFromErrno(error);
    if (existing.exists) {
        // Only a privileged process may give a file away; another keeps at
        // least the group when it belongs to it, and else its own.
        // Neither failing fails the save.
        static_cast<void>(::fchown(descriptor, existing.owner, existing.group) == 0 ||
                          ::fchown(descriptor, static_cast<uid_t>(-1), existing.group) == 0);
        if (::fchmod(descriptor, existing.mode) != 0)
            error = errno;
    }
    if (error == 0)
        error = WriteWhole(descriptor, pieces);
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return HResultFromErrno(error);
    }
    FlushDirectory(directory);
    return S_OK;
}

}  // namespace

HRESULT WriteFileAtomically(const std::string& name, const std::vector<BytePiece>& pieces)
{
    if (name.empty() || name.back() == '/')
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    std::string target;
    HRESULT result = FollowLinks(name, target);
    if (FAILED(result))
        return result;
    ExistingFile existing;
    result = LockExistingTarget(target, existing);
    if (SUCCEEDED(result))
        result = ReplaceTarget(target, pieces, existing);
    // Closing the old file's descriptor drops its lock.
    if (existing.lock >= 0)
        ::close(existing.lock);
    return result;
}

}  // namespace host
