// The loops that write a whole buffer to a descriptor, and the reopening of a
// file that a descriptor reached.

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/hostcalls.h"

int WriteAll(int descriptor, const void* bytes, std::size_t size, std::size_t* written)
{
    std::size_t done = 0;
    int error = 0;
    while (done < size) {
        ssize_t count =
            RetryOnInterrupt([&] { return ::write(descriptor, static_cast<const char*>(bytes) + done, size - done); });
        // A write that returns 0 sets no errno and could repeat forever, so it ends the loop as a
        // full disk.
        if (count <= 0) {
            error = count < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    // Stored on failure too: HostFile::WriteAt advances its offset by it.
    if (written)
        *written = done;
    return error;
}

int WriteAllAt(int descriptor, const void* bytes, std::size_t size, long long offset)
{
    std::size_t done = 0;
    while (done < size) {
        const off_t at = static_cast<off_t>(offset + static_cast<long long>(done));
        ssize_t count = RetryOnInterrupt(
            [&] { return ::pwrite(descriptor, static_cast<const char*>(bytes) + done, size - done, at); });
        if (count <= 0)
            return count < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(count);
    }
    return 0;
}

void FlushFolder(int folder)
{
    const int readable = RetryOnInterrupt([&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (readable < 0)
        return;
    ::fsync(readable);
    ::close(readable);
}

bool HaveDescriptorPaths() { return ::access("/proc/self/fd", X_OK) == 0; }

int ReopenLooked(int look, int folder, const char* name, int flags)
{
    const std::string self = DescriptorPath(look);
    const int reopened = RetryOnInterrupt([&] { return ::open(self.c_str(), flags); });
    if (reopened >= 0 || errno != ENOENT || HaveDescriptorPaths())
        return reopened;
    // Without waiting, so that a FIFO put under the name meanwhile cannot hang the open.
    const int byName = RetryOnInterrupt([&] { return ::openat(folder, name, flags | O_NONBLOCK); });
    if (byName < 0)
        return -1;
    struct stat looked, opened;
    if (::fstat(look, &looked) == 0 && ::fstat(byName, &opened) == 0 && looked.st_dev == opened.st_dev &&
        looked.st_ino == opened.st_ino && ((flags & O_NONBLOCK) || ::fcntl(byName, F_SETFL, flags & ~O_NONBLOCK) == 0))
        return byName;
    ::close(byName);
    errno = EAGAIN;
    return -1;
}
