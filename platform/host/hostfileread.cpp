#include "host/hostfileread.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <new>

#include "host/hostcalls.h"

namespace {

// Reads up to `size` bytes at `into`; the count read, or -1 with errno.
ssize_t ReadUpTo(int descriptor, BYTE* into, SIZE_T size)
{
    SIZE_T done = 0;
    while (done < size) {
        const ssize_t got = RetryOnInterrupt([&] { return read(descriptor, into + done, size - done); });
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += static_cast<SIZE_T>(got);
    }
    return static_cast<ssize_t>(done);
}

// A piece of standard input, mapped apart from the heap so that its memory
// goes back to the system as soon as it is copied out.
class InputChunk {
public:
    static constexpr SIZE_T Size = 1024 * 1024;
    InputChunk()
        : bytes_(static_cast<BYTE*>(mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
        if (bytes_ == MAP_FAILED)
            throw std::bad_alloc();
    }
    ~InputChunk() { munmap(bytes_, Size); }
    InputChunk(const InputChunk&) = delete;
    InputChunk& operator=(const InputChunk&) = delete;
    BYTE* data() const { return bytes_; }

private:
    BYTE* bytes_;
};

HRESULT ReadInputChunks(ULONGLONG limit, std::vector<BYTE>& bytes)
{
    std::vector<std::unique_ptr<InputChunk>> chunks;
    SIZE_T total = 0;
    for (bool ended = false; !ended;) {
        chunks.push_back(std::make_unique<InputChunk>());
        const ssize_t got = ReadUpTo(STDIN_FILENO, chunks.back()->data(), InputChunk::Size);
        if (got < 0)
            return HResultFromErrno(errno);
        total += static_cast<SIZE_T>(got);
        if (total > limit)
            return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
        ended = static_cast<SIZE_T>(got) < InputChunk::Size;
    }
    // Each piece is released once copied, so the input is held about once.
    bytes.reserve(total);
    for (std::unique_ptr<InputChunk>& chunk : chunks) {
        const SIZE_T part = std::min(total - bytes.size(), InputChunk::Size);
        bytes.insert(bytes.end(), chunk->data(), chunk->data() + part);
        chunk.reset();
    }
    return S_OK;
}

}  // namespace

HostDescriptor OpenHostFileForReading(int folder, const char* name, int flags, int& error)
{
    const int base = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags;
    int opened = RetryOnInterrupt([&] { return openat(folder, name, base | O_NOATIME); });
    // O_NOATIME is refused to a caller that neither owns the file nor is privileged.
    if (opened < 0 && errno == EPERM)
        opened = RetryOnInterrupt([&] { return openat(folder, name, base); });
    error = opened < 0 ? errno : 0;
    return HostDescriptor(opened);
}

HRESULT ReadHostDescriptor(int file, ULONGLONG fileSize, ULONGLONG limit, SIZE_T headSize, const HeadCheck& wanted,
                           std::vector<BYTE>& bytes)
{
    bytes.clear();
    // A small file is read whole with one call and its head checked after;
    // a larger one's head decides first, so that a large file that is not
    // wanted is passed over.
    constexpr SIZE_T WholeReadBytes = 64 * 1024;
    BYTE head[64];
    const bool whole = fileSize <= std::min<ULONGLONG>(WholeReadBytes, limit);
    ssize_t got = 0;
    if (!whole) {
        got = ReadUpTo(file, head, std::min<SIZE_T>(headSize, sizeof head));
        if (got < 0)
            return HResultFromErrno(errno);
        if (wanted && !wanted(head, static_cast<SIZE_T>(got)))
            return S_FALSE;
        if (fileSize > limit)
            return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    }
    try {
        // The size may change under us: never read past what was checked.
        bytes.resize(static_cast<SIZE_T>(fileSize));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    std::copy(head, head + got, bytes.begin());
    const ssize_t rest = ReadUpTo(file, bytes.data() + got, bytes.size() - static_cast<SIZE_T>(got));
    if (rest < 0) {
        bytes = std::vector<BYTE>();
        return HResultFromErrno(errno);
    }
    bytes.resize(static_cast<SIZE_T>(got + rest));
    if (whole && wanted && !wanted(bytes.data(), std::min<SIZE_T>({headSize, sizeof head, bytes.size()}))) {
        bytes.clear();
        return S_FALSE;
    }
    return S_OK;
}

HRESULT ReadHostStandardInput(ULONGLONG limit, std::vector<BYTE>& bytes)
{
    bytes = std::vector<BYTE>();
    HRESULT result;
    try {
        result = ReadInputChunks(limit, bytes);
    } catch (const std::bad_alloc&) {
        result = E_OUTOFMEMORY;
    }
    if (FAILED(result))
        bytes = std::vector<BYTE>();
    return result;
}
