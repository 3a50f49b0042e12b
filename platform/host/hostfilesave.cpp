// The save behind IPersistFile::Save: the kernel opens the file, a writer's
// lock holds it, and it is replaced through a temporary file that takes over
// everything it carries (or rewritten in place when it has several names, or
// when something it carries cannot be given to a new file).

#include "host/hostfilesave.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/hostcalls.h"
#include "host/hostfilemetadata.h"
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

HRESULT SharingViolation() { return HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION); }

// What a save writes to: the folder and the name in it, and the existing file
// there (open for writing, locked) when there is one.
struct SaveTarget {
    int folder = -1;
    std::string base;
    int file = -1;
    struct stat status {};  // the existing file's
    HostFileIdentity existing;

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

// Opens the folder of `name`, relative to `from` (a folder, or AT_FDCWD), in
// place of the one held, and keeps the name's last component. Folders are
// reached through their descriptors, so no path is ever longer than a link.
HRESULT EnterFolderOf(int from, const std::string& name, SaveTarget& target)
{
    const std::string folder = DirectoryOf(name);
    const int entered =
        RetryOnInterrupt([&] { return ::openat(from, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (entered < 0)
        return HResultFromErrno(errno);
    if (target.folder >= 0)
        ::close(target.folder);
    target.folder = entered;
    target.base = BaseNameOf(name);
    return S_OK;
}

// Follows the symbolic links that `name` ends in, one folder at a time, to the
// entry that holds the file: the kernel has just followed the same links, so a
// chain that now ends elsewhere was changed meanwhile. `status` is what the
// entry is, not followed.
HRESULT FindEntry(const std::string& name, SaveTarget& target, struct stat& status)
{
    HRESULT result = EnterFolderOf(AT_FDCWD, name, target);
    for (int hop = 0; SUCCEEDED(result); ++hop) {
        if (::fstatat(target.folder, target.base.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return HResultFromErrno(errno);
        if (!S_ISLNK(status.st_mode))
            return S_OK;
        if (hop == MaxLinkHops)
            return HResultFromErrno(ELOOP);
        char content[PATH_MAX];
        const ssize_t length = ::readlinkat(target.folder, target.base.c_str(), content, sizeof content);
        if (length < 0)
            return HResultFromErrno(errno);
        if (static_cast<std::size_t>(length) >= sizeof content)
            return HResultFromErrno(ENAMETOOLONG);
        result = EnterFolderOf(target.folder, std::string(content, static_cast<std::size_t>(length)), target);
    }
    return result;
}

// The existing file that the kernel reached: reopened for writing through
// its descriptor (so it is the same file), locked as a writer locks, and then
// checked to be still the file at the entry its name leads to, which a writer
// that renamed another file there in the meantime would have changed.
HRESULT LockExistingFile(const std::string& name, int reached, SaveTarget& target)
{
    if (::fstat(reached, &target.status) != 0)
        return HResultFromErrno(errno);
    if (!S_ISREG(target.status.st_mode))
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    const std::string self = DescriptorPath(reached);
    target.file = RetryOnInterrupt([&] { return ::open(self.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (target.file < 0)
        return HResultFromErrno(errno);
    if (RetryOnInterrupt([&] { return ::flock(target.file, LOCK_EX | LOCK_NB); }) < 0)
        return errno == EWOULDBLOCK ? SharingViolation() : HResultFromErrno(errno);
    if (::fstat(target.file, &target.status) != 0 || !ReadHostFileStatus(target.file, target.existing))
        return SharingViolation();
    struct stat named;
    HRESULT result = FindEntry(name, target, named);
    if (FAILED(result))
        return result == HResultFromErrno(ENOENT) ? SharingViolation() : result;
    if (named.st_dev != target.existing.device || named.st_ino != target.existing.inode)
        return SharingViolation();
    return S_OK;
}

// A name that reaches no file: the folder where the file will be made. The
// save never writes through a symbolic link that leads nowhere (someone may
// have planted it to make the save create a file elsewhere); one that now
// leads to a file was planted after the kernel's look.
HRESULT LocateNewFile(const std::string& name, SaveTarget& target)
{
    HRESULT result = EnterFolderOf(AT_FDCWD, name, target);
    if (FAILED(result))
        return result;
    struct stat status;
    if (::fstatat(target.folder, target.base.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? S_OK : HResultFromErrno(errno);
    if (S_ISLNK(status.st_mode) && ::fstatat(target.folder, target.base.c_str(), &status, 0) != 0)
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    return SharingViolation();
}

// Opens `name` through the kernel, which follows symbolic links only as far as
// its protections let this process.
HRESULT OpenSaveTarget(const std::string& name, SaveTarget& target)
{
    int reached = RetryOnInterrupt([&] { return ::open(name.c_str(), O_PATH | O_CLOEXEC); });
    if (reached < 0)
        return errno == ENOENT ? LocateNewFile(name, target) : HResultFromErrno(errno);
    HRESULT result = LockExistingFile(name, reached, target);
    ::close(reached);
    return result;
}

// A save to the file it loaded (by the name it loaded, or to the same inode)
// must find that very file there, unchanged.
bool ChangedSinceLoaded(const std::string& name, const SaveTarget& target, const HostFileIdentity* loaded)
{
    if (!loaded)
        return false;
    const bool sameName = !loaded->name.empty() && loaded->name == name;
    if (target.file < 0)
        return sameName;
    const bool sameInode = loaded->device == target.existing.device && loaded->inode == target.existing.inode;
    return (sameName || sameInode) && !IsUnchangedHostFile(*loaded, target.existing);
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

// Rewrites the locked file itself, so that every name of it sees the change
// and it keeps all it carries. The space is reserved first where the file
// system can, so that a full disk fails the save before anything is written;
// interrupts wait until the file is whole again.
HRESULT RewriteInPlace(const SaveTarget& target, const std::vector<BytePiece>& pieces, HostFileIdentity& saved)
{
    const off_t size = static_cast<off_t>(TotalSize(pieces));
    if (size > 0 && ::fallocate(target.file, 0, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return HResultFromErrno(errno);
    InterruptsHeld held;
    if (RetryOnInterrupt([&] { return ::lseek(target.file, 0, SEEK_SET); }) != 0)
        return HResultFromErrno(errno);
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

// The whole new file beside the target, flushed, then put in its place; an
// existing file whose metadata cannot all be given to the new one is
// rewritten in place instead.
HRESULT ReplaceThroughTemporary(const SaveTarget& target, const std::vector<BytePiece>& pieces, HostFileIdentity& saved)
{
    TemporaryFile temporary;
    HRESULT result = temporary.Create(target.folder, target.base);
    if (FAILED(result))
        return result;
    const int descriptor = temporary.Descriptor();
    const bool existing = target.file >= 0;
    int error = existing ? CopyFileMetadata(target.file, target.status, descriptor)
                         : GiveNewFilePermissions(target.folder, descriptor);
    if (error != 0 && existing) {
        result = temporary.Discard(S_OK);
        return FAILED(result) ? result : RewriteInPlace(target, pieces, saved);
    }
    if (error == 0)
        error = WriteWhole(descriptor, pieces);
    if (error == 0 && RetryOnInterrupt([&] { return ::fsync(descriptor); }) != 0)
        error = errno;
    if (error != 0)
        return temporary.Discard(HResultFromErrno(error));
    result = existing ? temporary.Replace(target.existing.device, target.existing.inode) : temporary.PlaceAsNew();
    if (FAILED(result))
        return result;
    // The new name reaches the disk once the folder is flushed too; a folder
    // that cannot be flushed does not undo a save that is already in place.
    ::fsync(target.folder);
    ReadHostFileStatus(descriptor, saved);
    return S_OK;
}

}  // namespace

HRESULT SaveHostFile(const std::string& name, const std::vector<BytePiece>& pieces, const HostFileIdentity* loaded,
                     HostFileIdentity& saved)
{
    if (name.empty() || name.back() == '/')
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    saved.name = name;  // before anything is written, as it allocates
    SaveTarget target;
    HRESULT result = OpenSaveTarget(name, target);
    if (FAILED(result))
        return result;
    // The lock is held from this check until the new file is in place.
    if (ChangedSinceLoaded(name, target, loaded))
        return SharingViolation();
    if (target.file >= 0 && target.existing.names > 1)
        return RewriteInPlace(target, pieces, saved);
    return ReplaceThroughTemporary(target, pieces, saved);
}

}  // namespace host
