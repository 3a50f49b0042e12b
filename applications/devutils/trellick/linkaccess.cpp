#include "linkaccess.h"

#include "platform/ole32.h"
#include "platform/shlwapi.h"
#include "shell32/linkbytesload.h"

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

namespace {

// A new shell link object in `linkPlace`; on failure the place is null.
HRESULT NewLink(IShellLinkW** linkPlace)
{
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(linkPlace));
    if (FAILED(result))
        *linkPlace = nullptr;
    return result;
}

// A new shell link object loaded by `load` through its interface `Loader`.
template <class Loader, class Load>
HRESULT NewLoadedLink(REFIID loaderId, Load load, IShellLinkW** linkPlace)
{
    HRESULT result = NewLink(linkPlace);
    if (FAILED(result))
        return result;
    Loader* loader = nullptr;
    result = (*linkPlace)->QueryInterface(loaderId, reinterpret_cast<void**>(&loader));
    if (SUCCEEDED(result)) {
        result = load(loader);
        loader->Release();
    }
    if (FAILED(result)) {
        (*linkPlace)->Release();
        *linkPlace = nullptr;
    }
    return result;
}

}  // namespace

HRESULT CreateLink(IStream* stream, bool load, IShellLinkW** linkPlace)
{
    if (!load)
        return NewLink(linkPlace);
    const HRESULT result = NewLoadedLink<IPersistStream>(
        IID_IPersistStream, [stream](IPersistStream* persist) { return persist->Load(stream); }, linkPlace);
    IStream_Reset(stream);
    return result;
}

HRESULT CreateLinkFromBytes(std::vector<BYTE>& file, const linkformat::LinkFileSections& sections,
                            IShellLinkW** linkPlace)
{
    return NewLoadedLink<ILinkBytesLoad>(
        IID_ILinkBytesLoad, [&](ILinkBytesLoad* loader) { return loader->LoadBytes(file, sections); }, linkPlace);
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
