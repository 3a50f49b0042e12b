/*
 * Lists a folder with the kind of each entry, tells what kind a single path is, and reads a file
 * or standard input into memory under a size limit. Both readers go through one loop that carries
 * on after short reads, so a count below the one asked for means that the input ended. Failed
 * system calls come back as HRESULTs made from errno, which therefore has to be read before
 * another call can change it.
 */
#include "host/hostfolderwalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "host/hostcalls.h"

namespace {

HostFolderEntry::Kind KindOf(const struct stat& status)
{
    if (S_ISDIR(status.st_mode))
        return HostFolderEntry::Kind::Folder;
    return S_ISREG(status.st_mode) ? HostFolderEntry::Kind::File : HostFolderEntry::Kind::Other;
}

// Reads up to `size` bytes at `into`; the count read, or -1 with errno.
ssize_t ReadUpTo(int descriptor, BYTE* into, SIZE_T size)
{
    SIZE_T done = 0;
    while (done < size) {
        const ssize_t got = RetryOnInterrupt([&] { return read(descriptor, into + done, size - done); });
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<SIZE_T>(got);
    }
    return static_cast<ssize_t>(done);
}

// Owns an open descriptor, so that every early return closes it; a negative value from a failed
// open is held but not closed.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

// A path whose status cannot be read, such as a missing one, gives Other, just as a device does.
HostFolderEntry::Kind HostPathKind(const std::string& path)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return HostFolderEntry::Kind::Other;
    return KindOf(status);
}

HRESULT ListHostFolder(const std::string& path, std::vector<HostFolderEntry>& entries)
{
    DIR* folder = opendir(path.c_str());
    if (!folder)
        return HResultFromErrno(errno);
    const int descriptor = dirfd(folder);
    // readdir returns null both at the end and on failure; errno, cleared before each call, tells
    // the two apart.
    errno = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat status;
        // An entry whose status cannot be read is still listed, as Other; so is a dangling link.
        HostFolderEntry::Kind kind = HostFolderEntry::Kind::Other;
        if (fstatat(descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            kind = KindOf(status);
            // A symbolic link is taken for the file it points at, never for a folder.
            if (S_ISLNK(status.st_mode) && fstatat(descriptor, name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode))
                kind = HostFolderEntry::Kind::File;
        }
        entries.push_back({name, kind});
        // A failed fstatat above may have set errno, which would pass for a failed listing at the
        // end.
        errno = 0;
    }
    // Kept now because closedir may change errno.
    const int error = errno;
    closedir(folder);
    if (error != 0)
        return HResultFromErrno(error);
    std::sort(entries.begin(), entries.end(),
              [](const HostFolderEntry& a, const HostFolderEntry& b) { return a.name < b.name; });
    return S_OK;
}

HRESULT ReadHostFile(const std::string& path, ULONGLONG limit, SIZE_T headSize, const HeadCheck& wanted,
                     std::vector<BYTE>& bytes, ULONGLONG& fileSize)
{
    bytes.clear();
    fileSize = 0;
    const Descriptor file(RetryOnInterrupt([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }));
    if (file.get() < 0)
        return HResultFromErrno(errno);
    struct stat status;
    if (fstat(file.get(), &status) != 0)
        return HResultFromErrno(errno);
    if (S_ISDIR(status.st_mode))
        return HResultFromErrno(EISDIR);
    fileSize = static_cast<ULONGLONG>(status.st_size);
    // The head decides first, so that a large file that is not wanted is passed over.
    std::vector<BYTE> head(std::min<ULONGLONG>(headSize, fileSize));
    // A headSize of 512 on a 100-byte file reads 100 bytes.
    const ssize_t got = ReadUpTo(file.get(), head.data(), head.size());
    if (got < 0)
        return HResultFromErrno(errno);
    head.resize(static_cast<SIZE_T>(got));
    // Checked ahead of the limit, so an unwanted file that is also too large gives S_FALSE, not an
    // error.
    if (wanted && !wanted(head.data(), head.size()))
        return S_FALSE;
    if (fileSize > limit)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // The size may change under us: never read past what was checked.
    bytes.resize(static_cast<SIZE_T>(fileSize));
    // The descriptor already stands after the head, so those bytes are copied and the next read
    // goes on from there.
    std::copy(head.begin(), head.end(), bytes.begin());
    const ssize_t rest = ReadUpTo(file.get(), bytes.data() + head.size(), bytes.size() - head.size());
    if (rest < 0) {
        bytes.clear();
        return HResultFromErrno(errno);
    }
    // Drops the unfilled tail when the file shrank after fstat.
    bytes.resize(head.size() + static_cast<SIZE_T>(rest));
    return S_OK;
}

HRESULT ReadHostStandardInput(ULONGLONG limit, std::vector<BYTE>& bytes)
{
    constexpr SIZE_T Chunk = 64 * 1024;
    bytes.clear();
    for (;;) {
        const SIZE_T used = bytes.size();
        bytes.resize(used + Chunk);
        const ssize_t got = ReadUpTo(STDIN_FILENO, bytes.data() + used, Chunk);
        if (got < 0) {
            bytes.clear();
            return HResultFromErrno(errno);
        }
        bytes.resize(used + static_cast<SIZE_T>(got));
        // Checked after each chunk, so the buffer passes the limit by one chunk at most: with a
        // limit of 100000, the second full chunk makes 131072 and is refused.
        if (bytes.size() > limit) {
            bytes.clear();
            return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        }
        // Input of exactly 65536 bytes takes a second round, which reads 0 and ends here.
        if (static_cast<SIZE_T>(got) < Chunk)
            return S_OK;
    }
}
