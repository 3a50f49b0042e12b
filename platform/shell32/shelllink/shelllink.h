// The shell link object: one link file held whole (see linkfile.h), offered
// through the link, persistence, data list and icon extractor interfaces.
#pragma once

#include <optional>
#include <string>

#include "host/hostfileidentity.h"
#include "linkfile/shell32linkfile.h"
#include "platform/shellinterfaces.h"
#include "shell32/forcedlinkflags.h"
#include "shell32/linkbytesload.h"

namespace shell32 {

class ShellLink final : public IShellLinkW,
                        public IPersistStream,
                        public IPersistFile,
                        public IShellLinkDataList,
                        public IExtractIconW,
                        public IForcedLinkFlags,
                        public ILinkBytesLoad {
public:
    ShellLink() = default;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IShellLinkW
    HRESULT GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW* findData, DWORD flags) override;
    HRESULT GetIDList(PIDLIST_ABSOLUTE* list) override;
    HRESULT SetIDList(PCIDLIST_ABSOLUTE list) override;
    HRESULT GetDescription(LPWSTR name, int capacity) override;
    HRESULT SetDescription(LPCWSTR name) override;
    HRESULT GetWorkingDirectory(LPWSTR dir, int capacity) override;
    HRESULT SetWorkingDirectory(LPCWSTR dir) override;
    HRESULT GetArguments(LPWSTR args, int capacity) override;
    HRESULT SetArguments(LPCWSTR args) override;
    HRESULT GetHotkey(WORD* hotkey) override;
    HRESULT SetHotkey(WORD hotkey) override;
    HRESULT GetShowCmd(int* showCmd) override;
    HRESULT SetShowCmd(int showCmd) override;
    HRESULT GetIconLocation(LPWSTR iconPath, int capacity, int* index) override;
    HRESULT SetIconLocation(LPCWSTR iconPath, int index) override;
    HRESULT SetRelativePath(LPCWSTR path, DWORD reserved) override;
    HRESULT Resolve(HWND window, DWORD flags) override;
    HRESULT SetPath(LPCWSTR file) override;

    // IPersist, and IsDirty for both persistence interfaces
    HRESULT GetClassID(CLSID* classId) override;
    HRESULT IsDirty() override;

    // IPersistStream
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;

    // IPersistFile
    HRESULT Load(LPCOLESTR fileName, DWORD mode) override;
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override;
    HRESULT SaveCompleted(LPCOLESTR fileName) override;
    HRESULT GetCurFile(LPOLESTR* fileName) override;

    // IShellLinkDataList
    HRESULT AddDataBlock(void* dataBlock) override;
    HRESULT CopyDataBlock(DWORD signature, void** dataBlock) override;
    HRESULT RemoveDataBlock(DWORD signature) override;
    HRESULT GetFlags(DWORD* flags) override;
    HRESULT SetFlags(DWORD flags) override;

    // IExtractIconW
    HRESULT GetIconLocation(UINT flags, LPWSTR iconFile, UINT capacity, int* index, UINT* outFlags) override;
    HRESULT Extract(LPCWSTR file, UINT index, HICON* large, HICON* small, UINT iconSizes) override;

    // IForcedLinkFlags
    HRESULT ForceFlags(DWORD setFlags, DWORD clearFlags) override;

    // ILinkBytesLoad
    HRESULT LoadBytes(std::vector<BYTE>& file, const linkformat::LinkFileSections& sections) override;

private:
    ~ShellLink() = default;

    HRESULT GetString(LinkStringKind kind, LPWSTR text, int capacity) const;
    HRESULT SetString(LinkStringKind kind, LPCWSTR text);
    // The target's path for GetPath's flags; empty when the link has no target.
    std::u16string TargetPath(DWORD flags) const;

    LinkFile link_;
    std::u16string currentFile_;  // empty until a file is loaded or saved with remember
    // The host file the link was loaded from (or last saved as), which a save
    // must not replace once another writer has changed it.
    std::optional<host::HostFileIdentity> loadedFile_;
    bool dirty_ = false;
    ULONG references_ = 1;
};

// Copies text into a caller's buffer of `capacity` characters, cut to fit and
// always terminated (lstrcpynW).
void CopyToBuffer(const std::u16string& text, LPWSTR buffer, int capacity);

}  // namespace shell32
