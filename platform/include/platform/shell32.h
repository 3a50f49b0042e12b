// The shell: allocator, item ID lists, path parsing, file information.
#pragma once

#include "platform/com.h"
#include "platform/shelltypes.h"

LPVOID SHAlloc(SIZE_T size);
void SHFree(LPVOID block);

PUIDLIST_RELATIVE ILClone(PCUIDLIST_RELATIVE list);
PUIDLIST_RELATIVE ILGetNext(PCUIDLIST_RELATIVE item);
UINT ILGetSize(PCUIDLIST_RELATIVE list);
void ILFree(PUIDLIST_RELATIVE list);
// Reads a list stored as its 16-bit byte size and that many bytes (a link
// file's LinkTargetIDList). Exported by ordinal 26 and 846.
HRESULT ILLoadFromStream(IStream* stream, PUIDLIST_RELATIVE* list);

HRESULT SHParseDisplayName(LPCWSTR name, IBindCtx* bindContext, PIDLIST_ABSOLUTE* list, SFGAOF wanted,
                           SFGAOF* attributes);
HRESULT SHILCreateFromPath(LPCWSTR path, PIDLIST_ABSOLUTE* list, DWORD* attributes);
PIDLIST_ABSOLUTE SHSimpleIDListFromPath(LPCWSTR path);

using GPFIDLF = int;
inline constexpr GPFIDLF GPFIDL_DEFAULT = 0x0;
inline constexpr GPFIDLF GPFIDL_ALTNAME = 0x1;
BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, LPWSTR path, DWORD capacity, GPFIDLF flags);

DWORD_PTR SHGetFileInfoW(LPCWSTR path, DWORD fileAttributes, SHFILEINFOW* info, UINT infoSize, UINT flags);
