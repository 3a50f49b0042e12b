// The Win32 error for a C library errno value, from one table.

#include <cerrno>

#include "host/errnomapping.h"
#include "platform/results.h"

namespace {

struct ErrnoMapping {
    int error;
    // Several errno values share one code, so a code cannot be turned back into its errno.
    DWORD code;
};

// On Linux EAGAIN equals EWOULDBLOCK and ENOTSUP equals EOPNOTSUPP. A switch would reject such
// pairs as duplicate cases; in a table the second row is just not reached, so a change to the code
// has to be made in the first.
constexpr ErrnoMapping ErrnoTable[] = {
    {0, ERROR_SUCCESS},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EROFS, ERROR_WRITE_PROTECT},
    {EAGAIN, ERROR_SHARING_VIOLATION},
    {EWOULDBLOCK, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EBUSY, ERROR_BUSY},
    {EEXIST, ERROR_FILE_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EFBIG, ERROR_FILE_TOO_LARGE},
    {EOVERFLOW, ERROR_FILE_TOO_LARGE},
    {ENOTSUP, ERROR_NOT_SUPPORTED},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
    {EIO, ERROR_IO_DEVICE},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
};

}  // namespace

// Any other errno is a failure of the device.
DWORD Win32ErrorFromErrno(int error)
{
    // The first matching row wins, and errno 0 has a row of its own, so success does not fall
    // through to the general failure.
    for (const ErrnoMapping& mapping : ErrnoTable)
        if (mapping.error == error)
            return mapping.code;
    // EPIPE, for example, has no row and ends here.
    return ERROR_GEN_FAILURE;
}
