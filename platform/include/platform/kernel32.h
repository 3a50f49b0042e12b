// Kernel services: messages, code pages, strings, modules.
#pragma once

#include <cstdarg>

#include "platform/types.h"

// File attributes.
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
// The attributes are single bits that combine in one DWORD, so test them with & rather than ==.
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
inline constexpr DWORD FILE_ATTRIBUTE_DEVICE = 0x00000040;
// Meaningful only alone: it says that no other attribute is set, so drop it when adding one.
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
inline constexpr DWORD FILE_ATTRIBUTE_SPARSE_FILE = 0x00000200;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
inline constexpr DWORD FILE_ATTRIBUTE_COMPRESSED = 0x00000800;
inline constexpr DWORD FILE_ATTRIBUTE_OFFLINE = 0x00001000;
inline constexpr DWORD FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x00002000;
inline constexpr DWORD FILE_ATTRIBUTE_ENCRYPTED = 0x00004000;
inline constexpr DWORD FILE_ATTRIBUTE_INTEGRITY_STREAM = 0x00008000;
inline constexpr DWORD FILE_ATTRIBUTE_VIRTUAL = 0x00010000;
inline constexpr DWORD FILE_ATTRIBUTE_NO_SCRUB_DATA = 0x00020000;
inline constexpr DWORD FILE_ATTRIBUTE_RECALL_ON_OPEN = 0x00040000;
inline constexpr DWORD FILE_ATTRIBUTE_PINNED = 0x00080000;
inline constexpr DWORD FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS = 0x00400000;

// Drive types.
inline constexpr UINT DRIVE_UNKNOWN = 0;
// Drive types are consecutive values, not flags; compare them whole, since DRIVE_FIXED (3) shares
// bits with 1 and 2.
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
inline constexpr UINT DRIVE_CDROM = 5;
inline constexpr UINT DRIVE_RAMDISK = 6;

// Message lookup.
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
// Makes `source` the message text itself, whereas FORMAT_MESSAGE_FROM_HMODULE makes it the module
// to search.
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
// The size counts characters, not bytes. The return value is the length without the terminator,
// and 0 means failure, with the reason in GetLastError. Without FORMAT_MESSAGE_IGNORE_INSERTS,
// sequences such as %1 are filled from `arguments`, so text from elsewhere needs that flag.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     va_list* arguments);

// Code pages. CP_ACP is Windows-1252 here. MultiByteToWideChar also decodes
// the Windows code pages 1250-1258, 874, 932, 936, 949, 950, 437, 850 and 866.
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
// Makes malformed input fail with ERROR_NO_UNICODE_TRANSLATION rather than be converted with
// replacements.
inline constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
BOOL IsValidCodePage(UINT codePage);  // one that MultiByteToWideChar decodes
// A wideCount of -1 reads up to the terminator and counts it in the result; a narrowCount of 0
// writes nothing and returns the size needed.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR narrow, int narrowCount,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR narrow, int narrowCount, LPWSTR wide, int wideCount);

// Strings.
int lstrcmpiA(LPCSTR first, LPCSTR second);
// The capacity includes the terminator: copying "hello" with capacity 4 leaves "hel".
LPWSTR lstrcpynW(LPWSTR target, LPCWSTR source, int capacity);

// The last error of the calling thread.
DWORD GetLastError();
// The value is overwritten by later calls, so read it straight after the failure and before any
// cleanup.
void SetLastError(DWORD code);

// Modules: the platform libraries this process can load by name.
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);  // a name, or an ordinal as MAKEINTRESOURCEA
// Balances one successful LoadLibraryA; pointers from GetProcAddress must not be used once the
// module is gone.
BOOL FreeLibrary(HMODULE module);
