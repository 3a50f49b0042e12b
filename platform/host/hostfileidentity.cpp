// Host file identities: fstat for the inode, size and time, and the kernel's
// own record of the open file's path under /proc/self/fd.

#include "host/hostfileidentity.h"

#include <climits>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "host/hostcalls.h"

namespace host {

std::string HostLocationOf(int descriptor)
{
    const std::string link = DescriptorPath(descriptor);
    char path[PATH_MAX];
    ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path || path[0] != '/')
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

bool ReadHostFileIdentity(int descriptor, HostFileIdentity& identity)
{
    if (!ReadHostFileStatus(descriptor, identity))
        return false;
    identity.location = HostLocationOf(descriptor);
    return true;
}

bool ReadHostFileStatus(int descriptor, HostFileIdentity& identity)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modified = status.st_mtim;
    identity.names = status.st_nlink;
    return true;
}

bool IsSameHostFile(const HostFileIdentity& one, const HostFileIdentity& other)
{
    const bool sameLocation = !one.location.empty() && one.location == other.location;
    return sameLocation || (one.device == other.device && one.inode == other.inode);
}

bool IsUnchangedHostFile(const HostFileIdentity& before, const HostFileIdentity& now)
{
    return before.device == now.device && before.inode == now.inode && before.size == now.size &&
           before.modified.tv_sec == now.modified.tv_sec && before.modified.tv_nsec == now.modified.tv_nsec;
}

}  // namespace host
