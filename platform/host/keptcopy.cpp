// The copy of a file's old contents during a rewrite in place: a named
// temporary file, beside the file or in /var/tmp (which outlives a reboot).

#include "host/keptcopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/hostcalls.h"

namespace host {

namespace {

constexpr const char* SpareFolder = "/var/tmp";

// Whether the folder lets files be made but not removed (`chattr +a`): a copy
// made there would stay.
bool AppendOnly(int folder)
{
    const int readable = RetryOnInterrupt([&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (readable < 0)
        return false;
    int flags = 0;
    const bool appendOnly = ::ioctl(readable, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
    ::close(readable);
    return appendOnly;
}

}  // namespace

KeptCopy::~KeptCopy()
{
    copy_.Discard(S_OK);
    if (spareFolder_ >= 0)
        ::close(spareFolder_);
}

HRESULT KeptCopy::Write(int folder, const std::string& base, std::span<const BYTE> bytes)
{
    HRESULT result = AppendOnly(folder) ? HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) : WriteIn(folder, base, bytes);
    if (SUCCEEDED(result))
        return result;
    spareFolder_ = RetryOnInterrupt([] { return ::open(SpareFolder, O_PATH | O_DIRECTORY | O_CLOEXEC); });
    return spareFolder_ >= 0 ? WriteIn(spareFolder_, base, bytes) : result;
}

HRESULT KeptCopy::WriteIn(int folder, const std::string& base, std::span<const BYTE> bytes)
{
    HRESULT result = copy_.CreateNamed(folder, base);
    if (FAILED(result))
        return result;
    int error = WriteAll(copy_.Descriptor(), bytes.data(), bytes.size());
    if (error == 0 && RetryOnInterrupt([&] { return ::fsync(copy_.Descriptor()); }) != 0)
        error = errno;
    if (error != 0)
        return copy_.Discard(HResultFromErrno(error));
    FlushFolder(folder);
    return S_OK;
}

}  // namespace host
