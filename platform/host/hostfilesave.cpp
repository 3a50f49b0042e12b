// The save behind IPersistFile::Save: the kernel opens the file, a writer's
// lock holds it, and it is replaced through a temporary file (or rewritten in
// place when it has several names).

#include "host/hostfilesave.h"

#include <cerrno>
#include <climits>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/hostcalls.h"
#include "host/temporaryfile.h"

namespace host {

namespace {

constexpr int MaxLinkHops = 40;  // as the system's own path lookup allows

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

// The file that a dangling `name` ends at once every symbolic link is
// followed: the file to create. The kernel has just followed these links
// itself, so its protections allowed them. A chain that now ends at a file
// was changed since the kernel found nothing there (perhaps a link planted to
// replace someone else's file), and is refused.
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
        if (!S_ISLNK(status.st_mode))
            return HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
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

// What a save writes to: the folder and the name in it, and the existing file
// there (open for writing, locked) when there is one.
struct SaveTarget {
    int folder = -1;
    std::string base;
    int file = -1;
    HostFileIdentity existing;  // its location is set even when there is no file
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;

    SaveTarget() = default;
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;
    // Closing the file's descriptor drops its lock.
    ~SaveTarget()
    {
        if (file >= 0)
            ::close(file);
        if (folder >= 0)
            ::close(folder);
    }
};

HRESULT OpenFolder(const std::string& location, SaveTarget& target)
{
    target.folder =
        RetryOnInterrupt([&] { return ::open(DirectoryOf(location).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (target.folder < 0)
        return HResultFromErrno(errno);
    target.base = BaseNameOf(location);
    return S_OK;
}

// The existing file that the kernel reached: reopened for writing through
// its descriptor (so it is the same file), locked as a writer locks, and then
// checked to be still the file at its name, which a writer that renamed a
// new file over it in the meantime would have changed.
HRESULT LockExistingFile(int reached, SaveTarget& target)
{
    struct stat status;
    if (::fstat(reached, &status) != 0)
        return HResultFromErrno(errno);
    if (!S_ISREG(status.st_mode))
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    const std::string self = DescriptorPath(reached);
    target.file = RetryOnInterrupt([&] { return ::open(self.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (target.file < 0)
        return HResultFromErrno(errno);
    if (RetryOnInterrupt([&] { return ::flock(target.file, LOCK_EX | LOCK_NB); }) < 0)
        return errno == EWOULDBLOCK ? HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) : HResultFromErrno(errno);
    if (!ReadHostFileIdentity(target.file, target.existing) || target.existing.location.empty())
        return HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
    HRESULT result = OpenFolder(target.existing.location, target);
    if (FAILED(result))
        return result;
    struct stat named;
    if (::fstatat(target.folder, target.base.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != target.existing.device || named.st_ino != target.existing.inode)
        return HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
    target.mode = status.st_mode & 07777;
    target.owner = status.st_uid;
    target.group = status.st_gid;
    return S_OK;
}

// A name that reaches no file yet, perhaps through a dangling symbolic link:
// the folder where the file will be made.
HRESULT LocateNewFile(const std::string& name, SaveTarget& target)
{
    std::string path;
    HRESULT result = FollowLinks(name, path);
    if (FAILED(result))
        return result;
    result = OpenFolder(path, target);
    if (FAILED(result))
        return result;
    const std::string folder = HostLocationOf(target.folder);
    target.existing.location = folder.empty() ? std::string() : (folder == "/" ? "" : folder) + "/" + target.base;
    return S_OK;
}

// Opens `name` through the kernel, which follows symbolic links only as far as
// its protections let this process.
HRESULT OpenSaveTarget(const std::string& name, SaveTarget& target)
{
    int reached = RetryOnInterrupt([&] { return ::open(name.c_str(), O_PATH | O_CLOEXEC); });
    if (reached < 0)
        return errno == ENOENT ? LocateNewFile(name, target) : HResultFromErrno(errno);
    HRESULT result = LockExistingFile(reached, target);
    ::close(reached);
    return result;
}

// A save must not replace the file it loaded once that file has changed, been
// replaced or been removed.
bool ChangedSinceLoaded(const SaveTarget& target, const HostFileIdentity* loaded)
{
    if (!loaded || !IsSameHostFile(*loaded, target.existing))
        return false;
    return target.file < 0 || !IsUnchangedHostFile(*loaded, target.existing);
}

// Writes every piece in order at the descriptor's position; 0 or the errno
// of the failure.
int WriteWhole(int descriptor, const std::vector<BytePiece>& pieces)
{
    for (const BytePiece& piece : pieces)
        if (int error = WriteAll(descriptor, piece.data(), piece.size()))
            return error;
    return 0;
}

std::size_t TotalSize(const std::vector<BytePiece>& pieces)
{
    std::size_t size = 0;
    for (const BytePiece& piece : pieces)
        size += piece.size();
    return size;
}

// The process's umask, read from the kernel's record so that no other thread
// meets a changed one; where that cannot be read, set and set back.
mode_t CurrentUmask()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    unsigned value = 0;
    bool found = false;
    if (status) {
        char line[256];
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
    }
    if (found)
        return static_cast<mode_t>(value & 0777);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Gives the new file the old one's owner and mode before it has a name:
// only a privileged process may give a file away; another keeps at least the
// group when it belongs to it, and else its own; neither failing fails the save.
int TakeOverOwnerAndMode(int descriptor, const SaveTarget& target)
{
    if (target.file < 0)
        return ::fchmod(descriptor, 0666 & ~CurrentUmask()) == 0 ? 0 : errno;
    static_cast<void>(::fchown(descriptor, target.owner, target.group) == 0 ||
                      ::fchown(descriptor, static_cast<uid_t>(-1), target.group) == 0);
    return ::fchmod(descriptor, target.mode) == 0 ? 0 : errno;
}

HRESULT ReplaceThroughTemporary(const SaveTarget& target, const std::vector<BytePiece>& pieces, HostFileIdentity& saved)
{
    TemporaryFile temporary;
    HRESULT result = temporary.Create(target.folder, target.base);
    if (FAILED(result))
        return result;
    const int descriptor = temporary.Descriptor();
    int error = TakeOverOwnerAndMode(descriptor, target);
    if (error == 0)
        error = WriteWhole(descriptor, pieces);
    if (error == 0 && RetryOnInterrupt([&] { return ::fsync(descriptor); }) != 0)
        error = errno;
    if (error != 0)
        return temporary.Discard(HResultFromErrno(error));
    // What the saved file is, known before it takes the target's place, so
    // that nothing after the rename can fail. The descriptor of a file made
    // unnamed would still show its first, deleted path.
    saved.location = target.existing.location;
    ReadHostFileStatus(descriptor, saved);
    result = temporary.MoveOver();
    if (FAILED(result))
        return result;
    // The rename reaches the disk once the folder is flushed too; a folder
    // that cannot be flushed does not undo a save that is already in place.
    ::fsync(target.folder);
    return S_OK;
}

// Rewrites the locked file itself, so that every name of it sees the change.
// The space is reserved first where the file system can, so that a full disk
// fails the save before anything is written; interrupts wait until the file
// is whole again.
HRESULT RewriteInPlace(const SaveTarget& target, const std::vector<BytePiece>& pieces, HostFileIdentity& saved)
{
    const off_t size = static_cast<off_t>(TotalSize(pieces));
    if (size > 0 && ::fallocate(target.file, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return HResultFromErrno(errno);
    saved = target.existing;  // its status is read again once it is written
    InterruptsHeld held;
    int error = WriteWhole(target.file, pieces);
    if (error == 0 && RetryOnInterrupt([&] { return ::ftruncate(target.file, size); }) != 0)
        error = errno;
    if (error == 0 && RetryOnInterrupt([&] { return ::fsync(target.file); }) != 0)
        error = errno;
    if (error != 0)
        return HResultFromErrno(error);
    ReadHostFileStatus(target.file, saved);
    return S_OK;
}

}  // namespace

HRESULT SaveHostFile(const std::string& name, const std::vector<BytePiece>& pieces, const HostFileIdentity* loaded,
                     HostFileIdentity& saved)
{
    if (name.empty() || name.back() == '/')
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    SaveTarget target;
    HRESULT result = OpenSaveTarget(name, target);
    if (FAILED(result))
        return result;
    // The lock is held from this check until the new file is in place.
    if (ChangedSinceLoaded(target, loaded))
        return HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
    if (target.file >= 0 && target.existing.names > 1)
        return RewriteInPlace(target, pieces, saved);
    return ReplaceThroughTemporary(target, pieces, saved);
}

}  // namespace host
