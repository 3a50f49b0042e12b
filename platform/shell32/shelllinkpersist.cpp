// Loading and saving the link: from and to a stream, and from and to a file
// (saved atomically).

#include <cstring>
#include <new>
#include <utility>

#include "linkfileatomicwrite.h"
#include "shelllink.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"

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
// link with no file of its own.
HRESULT ShellLink::Load(IStream* stream)
{
    // The dirty flag and the remembered identity change only after the bytes load, so a failed
    // load keeps both as they were.
    HRESULT result = LoadLinkFile(stream, link_);
    if (FAILED(result))
        return result;
    dirty_ = false;
    loadedFile_.reset();
    IHostFile* hostFile = nullptr;
    // QueryInterface adds a reference on success, which the Release below gives back. A stream
    // that refuses the interface still counts as loaded, since `result` keeps the outcome of
    // LoadLinkFile.
    if (SUCCEEDED(stream->QueryInterface(IID_IHostFile, reinterpret_cast<void**>(&hostFile)))) {
        HostFileIdentity identity;
        if (SUCCEEDED(hostFile->GetHostFileIdentity(&identity)))
            loadedFile_ = std::move(identity);
        hostFile->Release();
    }
    return result;
}

HRESULT ShellLink::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_INVALIDARG;
    try {
        // The whole image is built in memory first, so running out of memory there leaves the
        // stream unwritten. With `clearDirty` false, the link stays dirty even after a good write.
        const Bytes bytes = LinkFileBytes(link_);
        HRESULT result = IStream_Write(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
        if (SUCCEEDED(result) && clearDirty)
            dirty_ = false;
        return result;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ShellLink::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    try {
        // The size comes from building the same bytes that a save writes, so it costs as much as a
        // save without the write.
        size->QuadPart = LinkFileBytes(link_).size();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ShellLink::Load(LPCOLESTR fileName, DWORD mode)
{
    if (!fileName)
        return E_INVALIDARG;
    IStream* stream = nullptr;
    HRESULT result = SHCreateStreamOnFileW(fileName, mode, &stream);
    if (FAILED(result))
        return result;
    // The stream overload sets the link, the dirty flag and the file identity. The name is
    // remembered here, and only on success, so a failed load keeps the previous current file.
    result = Load(stream);
    stream->Release();
    if (SUCCEEDED(result))
        currentFile_ = fileName;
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
    std::string hostName;
    if (!HostFileNameFromWide(fileName, hostName))
        return HRESULT_FROM_WIN32(ERROR_INVALID_NAME);
    try {
        HostFileIdentity saved;
        // This points into `loadedFile_`, or is null when no identity is known. The comparison
        // with `saved` below must therefore run before `loadedFile_` is overwritten.
        const HostFileIdentity* loaded = loadedFile_ ? &*loadedFile_ : nullptr;
        HRESULT result = SaveHostFile(hostName, LinkFileBytes(link_), loaded, saved);
        if (FAILED(result))
            return result;
        // The file now there is the one a later save must find unchanged.
        if (remember || toCurrentFile || (loaded && IsSameHostFile(*loaded, saved)))
            loadedFile_ = std::move(saved);
        if (remember && !toCurrentFile)
            currentFile_ = fileName;
        // Saving a copy under another name with `remember` false leaves the current file and the
        // dirty flag alone. A null name clears the flag whatever `remember` says, because the
        // current file then holds the link's state.
        if (remember || toCurrentFile)
            dirty_ = false;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Save has already updated the name, the identity and the dirty flag, so nothing is left to do
// here.
HRESULT ShellLink::SaveCompleted(LPCOLESTR /*fileName*/) { return S_OK; }

HRESULT ShellLink::GetCurFile(LPOLESTR* fileName)
{
    if (!fileName)
        return E_POINTER;
    *fileName = nullptr;
    if (currentFile_.empty())
        return S_FALSE;
    // The size counts bytes and includes the NUL: a name of 8 characters takes (8 + 1) * 2 = 18.
    // The caller owns the copy and frees it with the shell's allocator.
    const std::size_t bytes = (currentFile_.size() + 1) * sizeof(OLECHAR);
    auto* copy = static_cast<LPOLESTR>(SHAlloc(bytes));
    if (!copy)
        return E_OUTOFMEMORY;
    std::memcpy(copy, currentFile_.c_str(), bytes);
    *fileName = copy;
    return S_OK;
}

}  // namespace shell32
