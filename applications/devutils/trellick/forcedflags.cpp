#include "forcedflags.h"

#include "linkaccess.h"
#include "linkformat/header.h"
#include "platform/shlwapi.h"

HRESULT ForceLinkFlags(IStream* stream, DWORD setFlags, DWORD clearFlags)
{
    BYTE bytes[LinkHeaderSize];
    HRESULT result = IStream_Read(stream, bytes, sizeof bytes);
    if (FAILED(result))
        return result;
    SHELL_LINK_HEADER header = *linkformat::ReadHeader(BoundedBytes(bytes, sizeof bytes));
    header.LinkFlags = (header.LinkFlags & ~clearFlags) | setFlags;
    result = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    if (FAILED(result))
        return result;
    const linkformat::HeaderBytes written = linkformat::WriteHeader(header);
    return IStream_Write(stream, written.data(), static_cast<ULONG>(written.size()));
}

HRESULT RewriteLinkFlags(const WCHAR* path, DWORD setFlags, DWORD clearFlags)
{
    IStream* stream = nullptr;
    HRESULT result = Open(path, &stream, nullptr, STGM_READWRITE);
    if (FAILED(result))
        return result;
    result = ForceLinkFlags(stream, setFlags, clearFlags);
    stream->Release();
    return result;
}
