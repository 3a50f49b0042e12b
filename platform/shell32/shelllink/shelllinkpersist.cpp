// Loading and saving the link: from and to a stream, and from and to a file
// (saved atomically).

#include <cstring>
#include <optional>
#include <utility>

#include "host/allocationfailure.h"
#include "host/hostfilename.h"
#include "host/hostfilesave.h"
#include "shelllink.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shlwapi/shlwapihostfile.h"

namespace shell32 {

HRESULT ShellLink::GetClassID(CLSID* classId)
{
    if (!classId)
        return E_POINTER;
    *classId = CLSID_ShellLink;
    return S_OK;
}

HRESULT ShellLink::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

// A stream over a host file tells which file it is; any other stream leaves the
// link with no file of its own. The file is told before its bytes are read, so
// that a writer who changes or replaces it during the load is found at the save.
HRESULT ShellLink::Load(IStream* stream)
{
    if (!stream)
        return E_INVALIDARG;
    std::optional<host::HostFileIdentity> file;
    IHostFile* hostFile = nullptr;
    if (SUCCEEDED(stream->QueryInterface(IID_IHostFile, reinterpret_cast<void**>(&hostFile)))) {
        host::HostFileIdentity identity;
        HRESULT told = hostFile->GetHostFileIdentity(&identity);
        hostFile->Release();
        if (told == E_OUTOFMEMORY)
            return told;
        if (SUCCEEDED(told))
            file = std::move(identity);
    }
    HRESULT result = LoadLinkFile(stream, link_);
    if (FAILED(result))
        return result;
    dirty_ = false;
    loadedFile_ = std::move(file);
    return result;
}

// Bytes held by the caller come from no file of the link's own.
HRESULT ShellLink::LoadBytes(std::vector<BYTE>& file, const linkformat::LinkFileSections& sections)
{
    HRESULT result = LoadLinkFileBytes(file, sections, link_);
    if (FAILED(result))
        return result;
    dirty_ = false;
    loadedFile_.reset();
    return result;
}

HRESULT ShellLink::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_INVALIDARG;
    // The pieces are made before anything is written.
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        const LinkFilePieces file(link_);
        HRESULT result = S_OK;
        for (const BytePiece& piece : file.Pieces()) {
            result = IStream_Write(stream, piece.data(), static_cast<ULONG>(piece.size()));
            if (FAILED(result))
                break;
        }
        if (SUCCEEDED(result) && clearDirty)
            dirty_ = false;
        return result;
    });
}

HRESULT ShellLink::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        size->QuadPart = LinkFilePieces(link_).Size();
        return S_OK;
    });
}

HRESULT ShellLink::Load(LPCOLESTR fileName, DWORD mode)
{
    if (!fileName)
        return E_INVALIDARG;
    // The name is copied first, so that a loaded link always gets it.
    std::u16string name;
    HRESULT result = ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        name = fileName;
        return S_OK;
    });
    if (FAILED(result))
        return result;
    IStream* stream = nullptr;
    result = SHCreateStreamOnFileW(fileName, mode, &stream);
    if (FAILED(result))
        return result;
    result = Load(stream);
    stream->Release();
    if (SUCCEEDED(result))
        currentFile_ = std::move(name);
    return result;
}

// A null name saves to the current file.
HRESULT ShellLink::Save(LPCOLESTR fileName, BOOL remember)
{
    const bool toCurrentFile = fileName == nullptr;
    if (toCurrentFile) {
        if (currentFile_.empty())
            return E_INVALIDARG;
        fileName = currentFile_.c_str();
    }
    // Everything that takes memory is made before the file is written, so
    // that a saved file is always also remembered.
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        std::string hostName;
        if (!HostFileNameFromWide(fileName, hostName))
            return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
        std::u16string remembered = remember && !toCurrentFile ? fileName : currentFile_;
        host::HostFileIdentity saved;
        const host::HostFileIdentity* loaded = loadedFile_ ? &*loadedFile_ : nullptr;
        HRESULT result = host::SaveHostFile(hostName, LinkFilePieces(link_).Pieces(), loaded, saved);
        if (FAILED(result))
            return result;
        // The file now there is the one a later save must find unchanged.
        if (remember || toCurrentFile || (loaded && host::IsSameHostFile(*loaded, saved)))
            loadedFile_ = std::move(saved);
        currentFile_ = std::move(remembered);
        if (remember || toCurrentFile)
            dirty_ = false;
        return S_OK;
    });
}

HRESULT ShellLink::SaveCompleted(LPCOLESTR /*fileName*/) { return S_OK; }

HRESULT ShellLink::GetCurFile(LPOLESTR* fileName)
{
    if (!fileName)
        return E_POINTER;
    *fileName = nullptr;
    if (currentFile_.empty())
        return S_FALSE;
    const std::size_t bytes = (currentFile_.size() + 1) * sizeof(OLECHAR);
    auto* copy = static_cast<LPOLESTR>(SHAlloc(bytes));
    if (!copy)
        return E_OUTOFMEMORY;
    std::memcpy(copy, currentFile_.c_str(), bytes);
    *fileName = copy;
    return S_OK;
}

}  // namespace shell32
