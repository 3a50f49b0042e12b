// Files read whole for Inspect: opened without waiting on a FIFO or device and
// without changing their access time, read up to a limit, and standard input
// read to its end.
#pragma once

#include <functional>
#include <vector>

#include "host/hostdescriptor.h"
#include "platform/results.h"

// Opens `name` in `folder` (AT_FDCWD: relative to the working folder) for
// reading, with `flags` added: never blocking (a FIFO or device opens at once,
// for the caller to refuse), and with O_NOATIME where the caller may use it
// (the file's owner, or a privileged process). Closed, or errno in `error`.
HostDescriptor OpenHostFileForReading(int folder, const char* name, int flags, int& error);

// Decides from a file's first bytes (fewer when the file is shorter) whether it is wanted.
using HeadCheck = std::function<bool(const BYTE* head, SIZE_T size)>;

// Reads the regular file open as `file`, of `fileSize` bytes, whole; none of
// it when `wanted` (if given) refuses its first `headSize` bytes: S_FALSE
// then. A file over `limit` bytes is refused with ERROR_FILE_TOO_LARGE before
// anything is read into memory, and one that cannot be held with
// E_OUTOFMEMORY.
HRESULT ReadHostDescriptor(int file, ULONGLONG fileSize, ULONGLONG limit, SIZE_T headSize, const HeadCheck& wanted,
                           std::vector<BYTE>& bytes);

// Reads standard input to its end into `bytes`, which ends no larger than the
// input; more than `limit` bytes is ERROR_FILE_TOO_LARGE.
HRESULT ReadHostStandardInput(ULONGLONG limit, std::vector<BYTE>& bytes);
