// The kernel debugger output of this platform: standard error, one line per write.
#include "platform/ntdll.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

namespace {

// The longest debugger message; longer output is cut to this many bytes
// (the terminator included) rather than split into several writes.
constexpr int DebugMessageLimit = 512;

// Sends the message in one write so that lines of concurrent callers never
// interleave; an interrupted write is repeated, a failed one dropped.
void WriteDebugMessage(const char* text, size_t length)
{
    while (write(STDERR_FILENO, text, length) < 0 && errno == EINTR) {
    }
}

}  // namespace

extern "C" ULONG DbgPrint(const char* format, ...)
{
    const int savedErrno = errno;
    char message[DebugMessageLimit];
    va_list arguments;
    va_start(arguments, format);
    const int wanted = std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    if (wanted > 0) {
        const size_t length = wanted < DebugMessageLimit ? static_cast<size_t>(wanted) : DebugMessageLimit - 1;
        WriteDebugMessage(message, length);
    }
    errno = savedErrno;
    return STATUS_SUCCESS;
}
