// The save behind IPersistFile::Save: the kernel opens the file, a writer's
// lock holds it, and it is replaced through a temporary file that takes over
// everything it carries (or rewritten in place when it has several names,
// when something it carries cannot be given to a new file, or when its folder
// cannot take the new file or exchange the names).

#include "host/hostfilesave.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/hostcalls.h"
#include "host/hostfilemetadata.h"
#include "host/keptcopy.h"
#include "host/temporaryfile.h"

namespace host {

namespace {

constexpr int MaxLinkHops = 40;  // as the system's own path lookup allows
// The largest file rewritten in place: its old bytes are held in memory
// meanwhile, and no link is larger.
constexpr off_t MaxRewrittenBytes = off_t{64} << 20;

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
    int folder = -1;  // O_PATH: a folder that may be written but not read is enough
    std::string folderName;  // how the folder was reached, for the calls that need a name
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
        RetryOnInterrupt([&] { return ::openat(from, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); });
    if (entered < 0)
        return HResultFromErrno(errno);
    if (target.folder >= 0)
        ::close(target.folder);
    target.folder = entered;
    target.folderName = from == AT_FDCWD || folder.front() == '/' ? folder : target.folderName + "/" + folder;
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

// The existing file that the kernel reached: reopened for writing (and for
// reading, which a rewrite in place needs to put the old bytes back) through
// its descriptor, so it is the same file; locked as a writer locks, and then
// checked to be still the file at the entry its name leads to, which a writer
// that renamed another file there in the meantime would have changed.
HRESULT LockExistingFile(const std::string& name, int reached, SaveTarget& target)
{
    if (::fstat(reached, &target.status) != 0)
        return HResultFromErrno(errno);
    if (!S_ISREG(target.status.st_mode))
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    constexpr int Flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    target.file = ReopenLooked(reached, AT_FDCWD, name.c_str(), O_RDWR | Flags);
    if (target.file < 0 && errno == EACCES)
        target.file = ReopenLooked(reached, AT_FDCWD, name.c_str(), O_WRONLY | Flags);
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

// Writes the bytes from `from` up to `to` of the pieces taken as one, at those
// offsets of the file; 0 or the errno of the failure.
int WriteRange(int descriptor, const std::vector<BytePiece>& pieces, off_t from, off_t to)
{
    off_t start = 0;
    for (const BytePiece& piece : pieces) {
        const off_t end = start + static_cast<off_t>(piece.size());
        const off_t first = std::max(start, from), last = std::min(end, to);
        if (first < last) {
            const BYTE* bytes = piece.data() + (first - start);
            if (int error = WriteAllAt(descriptor, bytes, static_cast<std::size_t>(last - first), first))
                return error;
        }
        start = end;
    }
    return 0;
}

std::size_t TotalSize(const std::vector<BytePiece>& pieces)
{
    std::size_t size = 0;
    for (const BytePiece& piece : pieces)
        size += piece.size();
    return size;
}

// Whether a file of `size` bytes stays within the process's file size limit
// (`ulimit -f`), past which a write fails and raises SIGXFSZ.
bool WithinFileSizeLimit(off_t size)
{
    rlimit limit{};
    return ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
           static_cast<rlim_t>(size) <= limit.rlim_cur;
}

// Whether the target's entry in its folder is still the locked file.
bool StillNamed(const SaveTarget& target)
{
    struct stat named;
    return ::fstatat(target.folder, target.base.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == target.existing.device && named.st_ino == target.existing.inode;
}

// Whether the locked file's status is as it was when its owner, mode, ACL and
// attributes were copied: a chmod or setfacl since would be undone by the new file.
bool StatusAsCopied(const SaveTarget& target)
{
    struct stat now;
    return ::fstat(target.file, &now) == 0 && now.st_ctim.tv_sec == target.status.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == target.status.st_ctim.tv_nsec;
}

// Reads the `size` bytes the file holds; 0, or the errno of the failure
// (EAGAIN, the sharing violation, when the file is shorter than that now).
int ReadOldBytes(int descriptor, BYTE* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = RetryOnInterrupt(
            [&] { return ::pread(descriptor, bytes + done, size - done, static_cast<off_t>(done)); });
        if (count <= 0)
            return count < 0 ? errno : EAGAIN;
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

// Cuts the file back to `size` and flushes it; true when it is.
bool CutBack(int descriptor, off_t size)
{
    return RetryOnInterrupt([&] { return ::ftruncate(descriptor, size); }) == 0 &&
           RetryOnInterrupt([&] { return ::fsync(descriptor); }) == 0;
}

// Rewrites the locked file itself, so that every name of it sees the change
// and it keeps all it carries. Interrupts wait from before the first change
// until the file is whole, old or new. The old bytes are read first and kept
// on the disk meanwhile (see KeptCopy). The file grows first (the new bytes
// past its old end, flushed), so that a full disk or a failed write there
// leaves only that tail to cut off; a failure after that puts the old bytes
// back. The copy stays only when the file could not be put back.
HRESULT RewriteInPlace(const SaveTarget& target, const std::vector<BytePiece>& pieces, HostFileIdentity& saved)
{
    InterruptsHeld held;
    struct stat now;
    if (::fstat(target.file, &now) != 0)
        return HResultFromErrno(errno);
    const off_t oldSize = now.st_size, newSize = static_cast<off_t>(TotalSize(pieces));
    if (oldSize > MaxRewrittenBytes || !WithinFileSizeLimit(std::max(oldSize, newSize)))
        return HResultFromErrno(EFBIG);
    // A file opened for writing only cannot be put back as it was.
    if ((::fcntl(target.file, F_GETFL) & O_ACCMODE) != O_RDWR)
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    const std::size_t oldBytes = static_cast<std::size_t>(oldSize);
    std::unique_ptr<BYTE[]> old(new (std::nothrow) BYTE[oldBytes ? oldBytes : 1]);
    if (!old)
        return E_OUTOFMEMORY;
    if (int error = ReadOldBytes(target.file, old.get(), oldBytes))
        return HResultFromErrno(error);
    // What was read is the locked file as it was checked, still at its name.
    HostFileIdentity current;
    if (!ReadHostFileStatus(target.file, current) || !IsUnchangedHostFile(target.existing, current) ||
        !StillNamed(target))
        return SharingViolation();
    KeptCopy copy;
    HRESULT result = copy.Write(target.folder, target.base, {old.get(), oldBytes});
    if (FAILED(result))
        return result;
    if (newSize > oldSize) {
        int error = WriteRange(target.file, pieces, oldSize, newSize);
        if (error == 0 && RetryOnInterrupt([&] { return ::fsync(target.file); }) != 0)
            error = errno;
        if (error != 0) {
            if (!CutBack(target.file, oldSize))
                copy.Leave();
            return HResultFromErrno(error);
        }
    }
    int error = WriteRange(target.file, pieces, 0, std::min(oldSize, newSize));
    if (error == 0 && newSize < oldSize && RetryOnInterrupt([&] { return ::ftruncate(target.file, newSize); }) != 0)
        error = errno;
    if (error == 0 && RetryOnInterrupt([&] { return ::fsync(target.file); }) != 0)
        error = errno;
    // A file renamed over the name meanwhile keeps it; the locked one, wherever
    // it is now, is put back as it was.
    if (error == 0 && !StillNamed(target))
        error = EAGAIN;
    if (error != 0) {
        if (WriteAllAt(target.file, old.get(), oldBytes, 0) != 0 || !CutBack(target.file, oldSize))
            copy.Leave();
        return HResultFromErrno(error);
    }
    ReadHostFileStatus(target.file, saved);
    return S_OK;
}

// Whether a folder's refusal to take a new file leaves the old one to be
// rewritten in place: a folder that the process may not write to.
bool FolderRefusesNewFile(HRESULT result)
{
    return result == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) || result == HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT);
}

// The whole new file beside the target, flushed, then put in its place; an
// existing file whose metadata cannot all be given to the new one, or whose
// folder takes no new file or cannot exchange the names, is rewritten in
// place instead.
HRESULT ReplaceThroughTemporary(const SaveTarget& target, const std::vector<BytePiece>& pieces, HostFileIdentity& saved)
{
    const bool existing = target.file >= 0;
    TemporaryFile temporary;
    HRESULT result = temporary.Create(target.folder, target.base);
    if (FAILED(result))
        return existing && FolderRefusesNewFile(result) ? RewriteInPlace(target, pieces, saved) : result;
    const int descriptor = temporary.Descriptor();
    int error = existing ? CopyFileMetadata(target.file, target.status, descriptor)
                         : GiveNewFilePermissions(target.folder, target.folderName, descriptor);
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
    if (existing && !StatusAsCopied(target))
        return temporary.Discard(SharingViolation());
    result = existing ? temporary.Replace(target.existing.device, target.existing.inode) : temporary.PlaceAsNew();
    if (result == S_FALSE)
        return RewriteInPlace(target, pieces, saved);
    if (FAILED(result))
        return result;
    // The new name reaches the disk once the folder is flushed too; a folder
    // that cannot be flushed does not undo a save that is already in place.
    FlushFolder(target.folder);
    ReadHostFileStatus(descriptor, saved);
    return S_OK;
}

}  // namespace

HRESULT SaveHostFile(const std::string& name, const std::vector<BytePiece>& pieces, const HostFileIdentity* loaded,
                     HostFileIdentity& saved)
{
    if (name.empty() || name.back() == '/')
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    if (!WithinFileSizeLimit(static_cast<off_t>(TotalSize(pieces))))
        return HResultFromErrno(EFBIG);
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
