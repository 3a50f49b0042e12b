// Basic types of the platform, with the platform's sizes.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;
using BOOLEAN = unsigned char;
using SIZE_T = std::size_t;
using DWORD_PTR = std::uintptr_t;
using HRESULT = std::int32_t;

// A wide character is one UTF-16 code unit, as on the platform.
using WCHAR = char16_t;
using OLECHAR = WCHAR;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using CHAR = char;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr UINT MAX_PATH = 260;

struct LARGE_INTEGER {
    LONGLONG QuadPart;
};
struct ULARGE_INTEGER {
    ULONGLONG QuadPart;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct HWND__;
using HWND = HWND__*;
struct HICON__;
using HICON = HICON__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using FARPROC = void (*)();

// A counted UTF-16 string, as the native services pass strings.
struct UNICODE_STRING {
    WORD Length;         // bytes, without a terminator
    WORD MaximumLength;  // bytes
    WCHAR* Buffer;
};
using PUNICODE_STRING = UNICODE_STRING*;

inline constexpr WORD LOWORD(DWORD value) { return static_cast<WORD>(value & 0xFFFF); }
inline constexpr WORD HIWORD(DWORD value) { return static_cast<WORD>(value >> 16); }

// Integer resources: a pointer-sized value below 0x10000 stands for a number.
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }
inline LPCSTR MAKEINTRESOURCEA(WORD number) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(number)); }
