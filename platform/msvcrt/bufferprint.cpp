// vswprintf_s: the runtime's formatting into a caller's buffer.

#include <algorithm>
#include <cerrno>

#include "formatting.h"
#include "platform/msvcrt.h"

namespace {

// Keeps one place free for the terminator.
class BufferSink final : public WideSink {
public:
    BufferSink(WCHAR* buffer, SIZE_T capacity) : buffer_(buffer), capacity_(capacity) {}
    bool Put(const WCHAR* units, std::size_t count) override
    {
        const SIZE_T room = capacity_ - 1 - used_;
        const SIZE_T taken = count < room ? count : room;
        std::copy(units, units + taken, buffer_ + used_);
        used_ += taken;
        return taken == count;
    }
    void Terminate() { buffer_[used_] = 0; }

private:
    WCHAR* buffer_;
    SIZE_T capacity_;
    SIZE_T used_ = 0;
};

}  // namespace

// As the platform's: text that does not fit leaves an empty string, not a cut one.
int vswprintf_s(WCHAR* buffer, SIZE_T capacity, const WCHAR* format, va_list args)
{
    if (buffer == nullptr || capacity == 0) {
        errno = EINVAL;
        return -1;
    }
    if (format == nullptr) {
        buffer[0] = 0;
        errno = EINVAL;
        return -1;
    }
    BufferSink sink(buffer, capacity);
    int written = FormatWide(sink, format, args);
    if (written < 0) {
        buffer[0] = 0;
        errno = ERANGE;
        return -1;
    }
    sink.Terminate();
    return written;
}
