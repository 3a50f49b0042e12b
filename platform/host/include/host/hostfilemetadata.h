// What a file carries besides its bytes: owner, group, mode, access ACL,
// extended attributes and inode flags, taken over by the file that replaces it.
#pragma once

#include <string>

#include <sys/stat.h>

namespace host {

// Gives `copy` everything that `source` (whose status is `status`) carries
// besides its bytes, as `cp --preserve=all` does. 0, or the errno of the first
// thing that could not be copied (then the copy must not replace the source).
int CopyFileMetadata(int source, const struct stat& status, int copy);

// Gives `file`, just made in `folder`, the permissions that any new file made
// there gets: mode 0666 less the umask, or, where the folder has a default
// ACL, that ACL as the kernel applies it. The folder's ACL is read through
// /proc, or by `folderName` where /proc is missing. 0 or the errno of the failure.
int GiveNewFilePermissions(int folder, const std::string& folderName, int file);

}  // namespace host
