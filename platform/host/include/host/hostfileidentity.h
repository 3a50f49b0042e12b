// Which host file a descriptor reaches, and whether it is still as it was: what
// a link object remembers of the file it loaded, so that a later save can tell
// that another writer replaced or rewrote it in the meantime.
#pragma once

#include <string>

#include <sys/types.h>
#include <time.h>

struct stat;

namespace host {

struct HostFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};  // the status change time, which no unprivileged writer can set back
    nlink_t names = 0;
    std::string name;  // the host name the file was opened or saved by
};

// Reads the status of the regular file open as `descriptor` into everything
// but the name (and its last access time into `accessed`, when given),
// allocating nothing; false when the system cannot tell it.
bool ReadHostFileStatus(int descriptor, HostFileIdentity& identity, timespec* accessed = nullptr);
// The same from a status already read (of a regular file).
void IdentityFromStatus(const struct stat& status, HostFileIdentity& identity, timespec* accessed = nullptr);

// The same file: opened by the same name, or the same inode.
bool IsSameHostFile(const HostFileIdentity& one, const HostFileIdentity& other);

// The same inode with the same size, modification time and change time.
bool IsUnchangedHostFile(const HostFileIdentity& before, const HostFileIdentity& now);

}  // namespace host
