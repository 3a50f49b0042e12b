#include "host/hostaddressspace.h"

#include <sys/mman.h>

bool HostAddressSpaceHasRoomFor(std::size_t bytes)
{
    // An address-space limit counts a mapping whether or not its pages are used.
    void* probe = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    munmap(probe, bytes);
    return true;
}
