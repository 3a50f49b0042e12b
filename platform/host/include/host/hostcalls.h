// Calls into the host system: retried when a signal interrupts them, and their
// errno given as the platform's HRESULT.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

#include "host/errnomapping.h"
#include "platform/results.h"

inline HRESULT HResultFromErrno(int error) { return HRESULT_FROM_WIN32(Win32ErrorFromErrno(error)); }

// Makes a system call again for as long as a signal interrupts it.
template <typename Call>
auto RetryOnInterrupt(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// Writes all `size` bytes at the descriptor's position, again after a short or
// interrupted write; 0, or the errno of the failure (ENOSPC when the kernel
// takes no byte). `written` (when given) receives the bytes written.
int WriteAll(int descriptor, const void* bytes, std::size_t size, std::size_t* written = nullptr);
// The same at `offset`, leaving the descriptor's position alone.
int WriteAllAt(int descriptor, const void* bytes, std::size_t size, long long offset);

// The kernel's name for what `descriptor` has open: read as a link it gives
// the file's path, opened it gives the same file again.
// Needs /proc, which a minimal container may lack.
inline std::string DescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }
bool HaveDescriptorPaths();

// Flushes the entries of `folder` (a folder's descriptor, maybe O_PATH) to the
// disk, so that a name just given there lasts; where the folder cannot be
// opened for reading, its names reach the disk as the file system flushes them.
void FlushFolder(int folder);

// Opens the file that `look` (an O_PATH descriptor) reached again, with
// `flags`: through its /proc entry, or, where /proc is missing, by `name` in
// `folder` (a folder's descriptor, or AT_FDCWD), which must still reach the
// same inode (else -1 with EAGAIN, the sharing violation). -1 with errno on failure.
int ReopenLooked(int look, int folder, const char* name, int flags);
