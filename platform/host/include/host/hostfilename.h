// Host file names for the platform's wide file paths.
#pragma once

#include <string>

#include "platform/types.h"

// The host (UTF-8) name of a wide file path. A lone surrogate U+DC80-U+DCFF
// stands for the raw byte 0x80-0xFF, so every host name can be reached; any
// other lone surrogate has no host form and gives false.
bool HostFileNameFromWide(LPCWSTR path, std::string& name);
