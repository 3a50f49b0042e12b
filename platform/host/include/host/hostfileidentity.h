// Which host file a descriptor reaches, and whether it is still as it was: what
// a link object remembers of the file it loaded, so that a later save can tell
// that another writer replaced or rewrote it in the meantime.
#pragma once

#include <string>

#include <sys/types.h>
#include <time.h>

namespace host {

struct HostFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    nlink_t names = 0;
    std::string location;  // the file's absolute path with no symbolic link in it
};

// Reads the identity of the regular file open as `descriptor`; false when the
// system cannot tell it.
bool ReadHostFileIdentity(int descriptor, HostFileIdentity& identity);
// Reads all of it but the location again, allocating nothing: for a file
// that has just been written.
bool ReadHostFileStatus(int descriptor, HostFileIdentity& identity);

// The same file: the same name in the same folder, or the same inode.
bool IsSameHostFile(const HostFileIdentity& one, const HostFileIdentity& other);

// The same inode with the same size and modification time.
bool IsUnchangedHostFile(const HostFileIdentity& before, const HostFileIdentity& now);

// The absolute path with no symbolic link in it of what `descriptor` has open
// (a file, a folder, or an O_PATH descriptor); empty when it cannot be told.
std::string HostLocationOf(int descriptor);

}  // namespace host
