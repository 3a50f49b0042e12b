// The copy of a file's old contents during a rewrite in place: a named
// temporary file, beside the file or in /var/tmp (which outlives a reboot).

#include "host/keptcopy.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/hostcalls.h"

namespace host {

namespace {

constexpr const char* SpareFolder = "/var/tmp";

}  // namespace

KeptCopy::~KeptCopy()
{
    copy_.Discard(S_OK);
    if (spareFolder_ >= 0)
        ::close(spareFolder_);
}

HRESULT KeptCopy::Write(int folder, const std::string& base, std::span<const BYTE> bytes)
{
    HRESULT result = WriteIn(folder, base, bytes);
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
