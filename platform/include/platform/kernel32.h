// Kernel services: messages, code pages, strings, modules.
#pragma once

#include <cstdarg>

#include "platform/types.h"

// File attributes.
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;

// Drive types.
inline constexpr UINT DRIVE_FIXED = 3;

// Message lookup.
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size,
                     va_list* arguments);

// Code pages. CP_ACP is Windows-1252 here.
inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR narrow, int narrowCount,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR narrow, int narrowCount, LPWSTR wide, int wideCount);

// Strings.
int lstrcmpiA(LPCSTR first, LPCSTR second);
LPWSTR lstrcpynW(LPWSTR target, LPCWSTR source, int capacity);

// The last error of the calling thread.
DWORD GetLastError();
void SetLastError(DWORD code);

// Modules: the platform libraries this process can load by name.
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);  // a name, or an ordinal as MAKEINTRESOURCEA
BOOL FreeLibrary(HMODULE module);
