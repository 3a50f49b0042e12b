// The shell link object's interfaces.
#pragma once

#include "platform/com.h"
#include "platform/shelltypes.h"

// Interfaces for reading and editing a shell link, reaching its extra data blocks and finding its
// icon. The link's properties come mostly as getter and setter pairs, with text returned in
// buffers supplied by the caller. The other two interfaces are separate contracts, obtained
// through QueryInterface where an object offers them. Method order is part of the binary contract.
struct IShellLinkW : IUnknown {
    virtual HRESULT GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW* findData, DWORD flags) = 0;
    // The caller receives its own list and releases it with ILFree.
    virtual HRESULT GetIDList(PIDLIST_ABSOLUTE* list) = 0;
    virtual HRESULT SetIDList(PCIDLIST_ABSOLUTE list) = 0;
    virtual HRESULT GetDescription(LPWSTR name, int capacity) = 0;
    virtual HRESULT SetDescription(LPCWSTR name) = 0;
    virtual HRESULT GetWorkingDirectory(LPWSTR dir, int capacity) = 0;
    virtual HRESULT SetWorkingDirectory(LPCWSTR dir) = 0;
    virtual HRESULT GetArguments(LPWSTR args, int capacity) = 0;
    virtual HRESULT SetArguments(LPCWSTR args) = 0;
    virtual HRESULT GetHotkey(WORD* hotkey) = 0;
    virtual HRESULT SetHotkey(WORD hotkey) = 0;
    virtual HRESULT GetShowCmd(int* showCmd) = 0;
    virtual HRESULT SetShowCmd(int showCmd) = 0;
    virtual HRESULT GetIconLocation(LPWSTR iconPath, int capacity, int* index) = 0;
    virtual HRESULT SetIconLocation(LPCWSTR iconPath, int index) = 0;
    virtual HRESULT SetRelativePath(LPCWSTR path, DWORD reserved) = 0;
    virtual HRESULT Resolve(HWND window, DWORD flags) = 0;
    virtual HRESULT SetPath(LPCWSTR file) = 0;

protected:
    ~IShellLinkW() = default;
};

struct IShellLinkDataList : IUnknown {
    virtual HRESULT AddDataBlock(void* dataBlock) = 0;
    // The signature selects the block, and the caller owns the copy it gets.
    virtual HRESULT CopyDataBlock(DWORD signature, void** dataBlock) = 0;
    virtual HRESULT RemoveDataBlock(DWORD signature) = 0;
    virtual HRESULT GetFlags(DWORD* flags) = 0;
    // Takes the whole flag word, so read it with GetFlags first and change only the wanted bits.
    virtual HRESULT SetFlags(DWORD flags) = 0;

protected:
    ~IShellLinkDataList() = default;
};

struct IExtractIconW : IUnknown {
    // The output flags decide how to use the result: with GIL_NOTFILENAME the returned text is not
    // a file to open, and the icon has to come from Extract.
    virtual HRESULT GetIconLocation(UINT flags, LPWSTR iconFile, UINT capacity, int* index, UINT* outFlags) = 0;
    // The last argument packs two sizes, large in the low word and small in the high word: 32 and
    // 16 give 0x00100020.
    virtual HRESULT Extract(LPCWSTR file, UINT index, HICON* large, HICON* small, UINT iconSizes) = 0;

protected:
    ~IExtractIconW() = default;
};
