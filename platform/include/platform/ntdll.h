// Native services: the kernel debugger output.
#pragma once

#include "platform/types.h"

using NTSTATUS = LONG;
inline constexpr NTSTATUS STATUS_SUCCESS = 0;

// Why the loader calls a module's entry point.
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;

// Formats like printf and writes the line to standard error in one write.
extern "C" ULONG DbgPrint(const char* format, ...);
