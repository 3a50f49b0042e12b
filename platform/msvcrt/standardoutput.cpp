// wprintf: formatted text to standard output as UTF-8, through one buffer that
// is written when full, on FlushStandardOutput and at process exit.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "formatting.h"
#include "host/hostcalls.h"
#include "msvcrt/standardoutput.h"
#include "platform/msvcrt.h"
#include "text/unicode.h"

namespace {

constexpr SIZE_T OutputCapacity = 64 * 1024;

// The buffer and its state; every use holds `lock`. The state comes first, so
// that a short output touches one page of this memory, not also its last.
struct StandardOutput {
    std::mutex lock;
    SIZE_T used = 0;
    bool failed = false;      // a write failed since the last wprintf began
    bool everFailed = false;  // some output was lost since the process began
    char bytes[OutputCapacity];
};
StandardOutput output;

// Writes what is buffered; what cannot be written is dropped.
void FlushLocked()
{
    if (WriteAll(STDOUT_FILENO, output.bytes, output.used) != 0) {
        output.failed = true;
        output.everFailed = true;
    }
    output.used = 0;
}

void Append(const char* bytes, SIZE_T count)
{
    if (OutputCapacity - output.used < count)
        FlushLocked();
    std::memcpy(output.bytes + output.used, bytes, count);
    output.used += count;
}

// UTF-16 to UTF-8; a surrogate pair becomes one character, a lone surrogate
// U+FFFD, also where the pair is split between two runs.
class Utf8OutputSink final : public WideSink {
public:
    bool Put(const WCHAR* units, std::size_t count) override
    {
        for (std::size_t index = 0; index < count;) {
            // Most output is ASCII: straight into the buffer, as far as it
            // holds, eight units at a time while all eight are ASCII.
            if (pendingHigh_ == 0) {
                const SIZE_T room = OutputCapacity - output.used;
                const std::size_t end = count - index < room ? count : index + room;
                char* out = output.bytes + output.used - index;
                const std::size_t start = index;
                while (end - index >= 8 && AllAscii(units + index)) {
                    for (std::size_t part = 0; part < 8; ++part)
                        out[index + part] = static_cast<char>(units[index + part]);
                    index += 8;
                }
                while (index < end && units[index] < 0x80) {
                    out[index] = static_cast<char>(units[index]);
                    ++index;
                }
                output.used += index - start;
                if (index == count)
                    break;
            }
            PutUnit(units[index++]);
        }
        return true;
    }
    // A high surrogate at the end of the text stands alone.
    void Finish()
    {
        if (pendingHigh_ != 0)
            AppendCodePoint(ReplacementCharacter);
        pendingHigh_ = 0;
    }

private:
    // Whether the eight units from `units` on are all below 0x80: no unit has
    // a bit above the lowest seven, whichever the byte order.
    static bool AllAscii(const WCHAR* units)
    {
        std::uint64_t first, second;
        std::memcpy(&first, units, sizeof first);
        std::memcpy(&second, units + 4, sizeof second);
        return ((first | second) & 0xFF80FF80FF80FF80u) == 0;
    }
    void PutUnit(WCHAR unit)
    {
        if (pendingHigh_ != 0) {
            char32_t high = pendingHigh_;
            pendingHigh_ = 0;
            if (IsLowSurrogate(unit)) {
                AppendCodePoint(CombineSurrogates(high, unit));
                return;
            }
            AppendCodePoint(ReplacementCharacter);
        }
        if (IsHighSurrogate(unit))
            pendingHigh_ = unit;
        else
            AppendCodePoint(unit);
    }
    static void AppendCodePoint(char32_t codePoint)
    {
        char encoded[4];
        Append(encoded, static_cast<SIZE_T>(EncodeUtf8(codePoint, encoded)));
    }
    char32_t pendingHigh_ = 0;
};

}  // namespace

int vwprintf(const WCHAR* format, va_list args)
{
    static const bool flushAtExit = (std::atexit([] { FlushStandardOutput(); }), true);
    (void)flushAtExit;
    std::lock_guard<std::mutex> guard(output.lock);
    output.failed = false;
    Utf8OutputSink sink;
    int written = FormatWide(sink, format, args);
    sink.Finish();
    return output.failed ? -1 : written;
}

int wprintf(const WCHAR* format, ...)
{
    va_list args;
    va_start(args, format);
    int written = vwprintf(format, args);
    va_end(args);
    return written;
}

// Bytes as they are, through the same buffer, so that they keep their order
// with wprintf's output. Only standard output (descriptor 1) is known.
int _write(int descriptor, const void* buffer, unsigned int count)
{
    static const bool flushAtExit = (std::atexit([] { FlushStandardOutput(); }), true);
    (void)flushAtExit;
    if (descriptor != STDOUT_FILENO || (buffer == nullptr && count != 0)) {
        errno = EBADF;
        return -1;
    }
    std::lock_guard<std::mutex> guard(output.lock);
    output.failed = false;
    const char* bytes = static_cast<const char*>(buffer);
    for (unsigned int done = 0; done < count;) {
        const SIZE_T part = count - done < OutputCapacity ? count - done : OutputCapacity;
        Append(bytes + done, part);
        done += static_cast<unsigned int>(part);
    }
    return output.failed ? -1 : static_cast<int>(count);
}

bool FlushStandardOutput()
{
    std::lock_guard<std::mutex> guard(output.lock);
    FlushLocked();
    return !output.everFailed;
}
