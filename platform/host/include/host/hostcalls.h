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

// The kernel's name for what `descriptor` has open: read as a link it gives
// the file's path, opened it gives the same file again.
inline std::string DescriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }
