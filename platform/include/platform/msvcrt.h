// The runtime library's wide routines, with the platform's rules.
#pragma once

#include <cstdarg>
// The C library's wide routines first: once the overloads below are declared, a
// later `using ::wcstol` (as <string> makes) would take ours in too and make the
// standard library's own uses ambiguous.
#include <cwchar>
#include <string>

#include "platform/types.h"

// Formatted print of a wide format to standard output, written as UTF-8.
// %hs narrow (ANSI) text, %s and %ls wide text, %hc and %lc characters,
// flags, width, precision and '*'; %#x gives no prefix to zero.
int wprintf(const WCHAR* format, ...);
int vwprintf(const WCHAR* format, va_list args);
// The same rules, into a buffer of `capacity` characters (always terminated
// when capacity > 0); returns the characters written, or -1 when cut.
int vswprintf_s(WCHAR* buffer, SIZE_T capacity, const WCHAR* format, va_list args);
// Writes bytes unchanged to standard output (descriptor 1, the only one
// known), after what wprintf wrote before; -1 when they could not be written.
int _write(int descriptor, const void* buffer, unsigned int count);

long wcstol(const WCHAR* text, WCHAR** end, int base);
unsigned long wcstoul(const WCHAR* text, WCHAR** end, int base);
SIZE_T wcslen(const WCHAR* text);
