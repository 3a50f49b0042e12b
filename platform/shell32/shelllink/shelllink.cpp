// The shell link object's identity and lifetime, its text properties and the
// header fields behind the link interface.

#include "shelllink.h"

#include <new>

#include "host/allocationfailure.h"
#include "platform/kernel32.h"
#include "platform/shell32.h"
#include "shell32/shelllinkclass.h"

namespace shell32 {

void CopyToBuffer(const std::u16string& text, LPWSTR buffer, int capacity) { lstrcpynW(buffer, text.c_str(), capacity); }

HRESULT ShellLink::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IShellLinkW)
        *object = static_cast<IShellLinkW*>(this);
    else if (riid == IID_IPersist || riid == IID_IPersistStream)
        *object = static_cast<IPersistStream*>(this);
    else if (riid == IID_IPersistFile)
        *object = static_cast<IPersistFile*>(this);
    else if (riid == IID_IShellLinkDataList)
        *object = static_cast<IShellLinkDataList*>(this);
    else if (riid == IID_IExtractIconW)
        *object = static_cast<IExtractIconW*>(this);
    else if (riid == IID_IForcedLinkFlags)
        *object = static_cast<IForcedLinkFlags*>(this);
    else if (riid == IID_ILinkBytesLoad)
        *object = static_cast<ILinkBytesLoad*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ShellLink::AddRef() { return ++references_; }

ULONG ShellLink::Release()
{
    ULONG left = --references_;
    if (left == 0)
        delete this;
    return left;
}

HRESULT ShellLink::GetString(LinkStringKind kind, LPWSTR text, int capacity) const
{
    if (!text || capacity <= 0)
        return E_INVALIDARG;
    CopyToBuffer(link_.strings[kind].text, text, capacity);
    return S_OK;
}

// An empty text removes the string's section. A description or path that
// Windows would read back cut (and take the rest of for the sections after it)
// is refused: a path as too long a file name, the description as an invalid
// argument.
HRESULT ShellLink::SetString(LinkStringKind kind, LPCWSTR text)
{
    if (!text)
        return E_INVALIDARG;
    // The new value is made whole before the link changes.
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        std::u16string value(text);
        if (value.size() > linkformat::LinkMaxCount)
            return E_INVALIDARG;
        if (LinkStringReadLimited(kind) && value.size() >= linkformat::WindowsStringLimit)
            return kind == NameString ? E_INVALIDARG : HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
        LinkString& string = link_.strings[kind];
        string = LinkString{};
        if (!value.empty()) {
            string.present = true;
            string.changed = true;
            string.text = std::move(value);
            // A changed string is written as UTF-16, and the Unicode flag holds for
            // all strings; removing one leaves the others as they are stored.
            link_.unicodeStrings = true;
        }
        dirty_ = true;
        return S_OK;
    });
}

HRESULT ShellLink::GetDescription(LPWSTR name, int capacity) { return GetString(NameString, name, capacity); }
HRESULT ShellLink::SetDescription(LPCWSTR name) { return SetString(NameString, name); }
HRESULT ShellLink::GetWorkingDirectory(LPWSTR dir, int capacity) { return GetString(WorkingDirString, dir, capacity); }
HRESULT ShellLink::SetWorkingDirectory(LPCWSTR dir) { return SetString(WorkingDirString, dir); }
HRESULT ShellLink::GetArguments(LPWSTR args, int capacity) { return GetString(ArgumentsString, args, capacity); }
HRESULT ShellLink::SetArguments(LPCWSTR args) { return SetString(ArgumentsString, args); }
HRESULT ShellLink::SetRelativePath(LPCWSTR path, DWORD /*reserved*/) { return SetString(RelativePathString, path); }

HRESULT ShellLink::GetIconLocation(LPWSTR iconPath, int capacity, int* index)
{
    if (!index)
        return E_INVALIDARG;
    HRESULT result = GetString(IconLocationString, iconPath, capacity);
    if (SUCCEEDED(result))
        *index = link_.header.IconIndex;
    return result;
}

HRESULT ShellLink::SetIconLocation(LPCWSTR iconPath, int index)
{
    HRESULT result = SetString(IconLocationString, iconPath);
    if (SUCCEEDED(result))
        link_.header.IconIndex = index;
    return result;
}

HRESULT ShellLink::GetHotkey(WORD* hotkey)
{
    if (!hotkey)
        return E_INVALIDARG;
    *hotkey = link_.header.HotKey;
    return S_OK;
}

HRESULT ShellLink::SetHotkey(WORD hotkey)
{
    link_.header.HotKey = hotkey;
    dirty_ = true;
    return S_OK;
}

HRESULT ShellLink::GetShowCmd(int* showCmd)
{
    if (!showCmd)
        return E_INVALIDARG;
    *showCmd = static_cast<int>(link_.header.ShowCommand);
    return S_OK;
}

HRESULT ShellLink::SetShowCmd(int showCmd)
{
    link_.header.ShowCommand = static_cast<DWORD>(showCmd);
    dirty_ = true;
    return S_OK;
}

// The target is a Windows path that this host cannot look for.
HRESULT ShellLink::Resolve(HWND /*window*/, DWORD /*flags*/) { return E_NOTIMPL; }

}  // namespace shell32

HRESULT ShellLinkCreateInstance(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto* link = new (std::nothrow) shell32::ShellLink;
    if (!link)
        return E_OUTOFMEMORY;
    HRESULT result = link->QueryInterface(riid, object);
    link->Release();
    return result;
}
