/*
 * Opens link files as streams, loads them into shell link objects, and saves or edits those
 * objects through their other interfaces. Open builds on CreateLink when a link is wanted. Each
 * helper releases the interfaces it queries, while the link stays with the caller.
 */
#include "linkaccess.h"

#include "platform/ole32.h"
#include "platform/shlwapi.h"

HRESULT Open(const WCHAR* path, IStream** streamPlace, IShellLinkW** linkPlace, unsigned int mode)
{
    // Whoever writes keeps other writers out; a reader lets everyone in.
    if (mode & (STGM_WRITE | STGM_READWRITE))
        mode = (mode & ~(STGM_WRITE | STGM_READWRITE | STGM_SHARE_DENY_WRITE)) | STGM_READWRITE | STGM_SHARE_DENY_WRITE;
    else
        mode |= STGM_SHARE_DENY_NONE;

    IStream* stream = nullptr;
    HRESULT result = SHCreateStreamOnFileW(path, mode, &stream);
    if (FAILED(result)) {
        if (stream)
            stream->Release();
        return result;
    }

    // A stream opened with STGM_CREATE holds no link yet, so the object is made without loading.
    if (linkPlace)
        result = CreateLink(stream, !(mode & STGM_CREATE), linkPlace);

    if (FAILED(result)) {
        stream->Release();
        return result;
    }
    // The caller either takes over the stream's reference or never sees the stream.
    if (streamPlace)
        *streamPlace = stream;
    else
        stream->Release();  // closes the file
    return result;
}

HRESULT CreateLink(IStream* stream, bool load, IShellLinkW** linkPlace)
{
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(linkPlace));
    if (FAILED(result)) {
        *linkPlace = nullptr;
        return result;
    }
    if (!load)
        return result;
    IPersistStream* persist = nullptr;
    result = (*linkPlace)->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(result)) {
        result = persist->Load(stream);
        persist->Release();
    }
    if (FAILED(result)) {
        (*linkPlace)->Release();
        *linkPlace = nullptr;
    }
    // The rewind's own result is dropped so that it cannot hide the outcome of the load.
    IStream_Reset(stream);
    return result;
}

HRESULT Save(IShellLinkW* link, const WCHAR* path)
{
    IPersistFile* file = nullptr;
    HRESULT result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (FAILED(result))
        return result;
    // FALSE keeps the object from adopting this path as its current file.
    result = file->Save(path, FALSE);
    file->Release();
    // Callers see success as 0 only.
    return result > 0 ? E_FAIL : result;
}

HRESULT RemoveDatablock(IShellLinkW* link, unsigned int signature, unsigned int clear, unsigned int set)
{
    IShellLinkDataList* dataList = nullptr;
    HRESULT result = link->QueryInterface(IID_IShellLinkDataList, reinterpret_cast<void**>(&dataList));
    if (FAILED(result))
        return result;
    // A signature of 0 removes nothing and leaves a call that only changes flags.
    if (signature != 0)
        result = dataList->RemoveDataBlock(signature);
    // The flag change is a side effect that does not alter the result.
    if (clear != 0 || set != 0) {
        DWORD flags = 0;
        // This runs even if the removal failed. Bits are cleared before others are set, so a bit
        // in both ends up set: flags 0x5 with clear 0x1 and set 0x3 give 0x7.
        if (SUCCEEDED(dataList->GetFlags(&flags)))
            dataList->SetFlags((flags & ~clear) | set);
    }
    dataList->Release();
    return result;
}
