// The 76-byte header at the start of a link file.
#pragma once

#include "platform/guids.h"

#pragma pack(push, 1)
struct tagSHELL_LINK_HEADER {
    DWORD HeaderSize;
    CLSID LinkCLSID;
    DWORD LinkFlags;       // offset 20
    DWORD FileAttributes;  // offset 24
    FILETIME CreationTime;
    FILETIME AccessTime;
    FILETIME WriteTime;
    DWORD FileSize;   // offset 52
    INT IconIndex;    // offset 56
    DWORD ShowCommand;  // offset 60
    WORD HotKey;      // offset 64
    WORD Reserved1;
    DWORD Reserved2;
    DWORD Reserved3;
};
#pragma pack(pop)
using SHELL_LINK_HEADER = tagSHELL_LINK_HEADER;
static_assert(sizeof(SHELL_LINK_HEADER) == 76);
