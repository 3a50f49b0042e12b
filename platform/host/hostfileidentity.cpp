// Host file identities: fstat for the inode, size and times.

#include "host/hostfileidentity.h"

#include <sys/stat.h>

namespace host {

namespace {

bool SameTime(const timespec& one, const timespec& other)
{
    return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

}  // namespace

// On false, neither the identity nor the access time has been touched.
bool ReadHostFileStatus(int descriptor, HostFileIdentity& identity, timespec* accessed)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    IdentityFromStatus(status, identity, accessed);
    return true;
}

// Leaves identity.name as it was, since a status carries no name.
void IdentityFromStatus(const struct stat& status, HostFileIdentity& identity, timespec* accessed)
{
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modified = status.st_mtim;
    identity.changed = status.st_ctim;
    identity.names = status.st_nlink;
    if (accessed)
        *accessed = status.st_atim;
}

bool IsSameHostFile(const HostFileIdentity& one, const HostFileIdentity& other)
{
    // An empty name matches nothing, so two unnamed identities are compared by device and inode
    // alone. Equal names suffice even when the inodes differ, as after a rename over the file.
    const bool sameName = !one.name.empty() && one.name == other.name;
    return sameName || (one.device == other.device && one.inode == other.inode);
}

// The name and the link count are not compared. The change time also shows a rewrite that kept the
// size and had its modification time set back.
bool IsUnchangedHostFile(const HostFileIdentity& before, const HostFileIdentity& now)
{
    return before.device == now.device && before.inode == now.inode && before.size == now.size &&
           SameTime(before.modified, now.modified) && SameTime(before.changed, now.changed);
}

}  // namespace host
