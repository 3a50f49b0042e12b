// Native services: the kernel debugger output.
#pragma once

#include "platform/types.h"

using NTSTATUS = LONG;
inline constexpr NTSTATUS STATUS_SUCCESS = 0;

// Formats like printf and writes the line to standard error in one write.
extern "C" ULONG DbgPrint(const char* format, ...);
