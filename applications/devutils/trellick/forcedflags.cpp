#include "forcedflags.h"

#include "linkaccess.h"
#include "linkformat/linklayout.h"
#include "platform/shlwapi.h"

HRESULT ForceLinkFlags(IStream* stream, DWORD setFlags, DWORD clearFlags)
{
    SHELL_LINK_HEADER header;
    HRESULT result = IStream_Read(stream, &header, sizeof header);
    if (FAILED(result))
        return result;
    header.LinkFlags = (header.LinkFlags & ~clearFlags) | setFlags;
    result = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    if (FAILED(result))
        return result;
    return IStream_Write(stream, &header, sizeof header);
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
