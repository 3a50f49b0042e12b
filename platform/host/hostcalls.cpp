// The one loop that writes a whole buffer to a descriptor.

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
