// A file's metadata copied with the system's own libraries for it (libacl for
// the access ACL, libattr for the extended attributes) and FS_IOC_GETFLAGS for
// the inode flags.

#include "host/hostfilemetadata.h"

#include <cerrno>
#include <cstdio>

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <linux/fs.h>
#include <sys/acl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/hostcalls.h"

namespace host {

namespace {

constexpr mode_t NewFileMode = 0666;

// The inode flags, where the file system has them; a file system without
// them has none to lose.
int CopyInodeFlags(int source, int copy)
{
    int flags = 0;
    if (::ioctl(source, FS_IOC_GETFLAGS, &flags) != 0)
        return errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL ? 0 : errno;
    int present = 0;
    if (::ioctl(copy, FS_IOC_GETFLAGS, &present) == 0 && present == flags)
        return 0;
    return ::ioctl(copy, FS_IOC_SETFLAGS, &flags) == 0 ? 0 : errno;
}

// The process's umask, read from the kernel's record so that no other thread
// meets a changed one; where that cannot be read, set and set back.
mode_t CurrentUmask()
{
    std::FILE* status = std::fopen("/proc/self/status", "re");
    unsigned value = 0;
    bool found = false;
    if (status) {
        char line[256];
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
    }
    if (found)
        return static_cast<mode_t>(value & 0777);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The kernel's rule for a file made in a folder with a default ACL: that ACL,
// with the owner's, the mask's (or, without a mask, the owning group's) and
// others' permissions cut to the mode asked for; the umask does not apply.
void CutToNewFileMode(acl_t acl)
{
    const bool hasMask = [&] {
        acl_entry_t entry;
        for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
            acl_tag_t tag;
            if (acl_get_tag_type(entry, &tag) == 0 && tag == ACL_MASK)
                return true;
        }
        return false;
    }();
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t permissions;
        if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &permissions) != 0)
            continue;
        const bool cut = tag == ACL_USER_OBJ || tag == ACL_OTHER || tag == ACL_MASK || (tag == ACL_GROUP_OBJ && !hasMask);
        if (cut)
            acl_delete_perm(permissions, ACL_EXECUTE);  // 0666 gives read and write to every class
    }
}

}  // namespace

int CopyFileMetadata(int source, const struct stat& status, int copy)
{
    if (::fchown(copy, status.st_uid, status.st_gid) != 0)
        return errno;
    // After the owner, which clears the set-ID bits, and before the ACL,
    // which sets the permission bits again from its entries.
    if (::fchmod(copy, status.st_mode & 07777) != 0)
        return errno;
    const std::string sourceName = DescriptorPath(source), copyName = DescriptorPath(copy);
    errno = 0;
    if (perm_copy_fd(sourceName.c_str(), source, copyName.c_str(), copy, nullptr) != 0)
        return errno != 0 ? errno : EPERM;
    errno = 0;
    if (attr_copy_fd(sourceName.c_str(), source, copyName.c_str(), copy, nullptr, nullptr) != 0)
        return errno != 0 ? errno : EPERM;
    return CopyInodeFlags(source, copy);
}

int GiveNewFilePermissions(int folder, const std::string& folderName, int file)
{
    const std::string reachable = HaveDescriptorPaths() ? DescriptorPath(folder) : folderName;
    acl_t inherited = acl_get_file(reachable.c_str(), ACL_TYPE_DEFAULT);
    if (!inherited || acl_entries(inherited) <= 0) {
        if (inherited)
            acl_free(inherited);
        return ::fchmod(file, NewFileMode & ~CurrentUmask()) == 0 ? 0 : errno;
    }
    CutToNewFileMode(inherited);
    const int error = acl_set_fd(file, inherited) == 0 ? 0 : errno;
    acl_free(inherited);
    return error;
}

}  // namespace host
