// File-system management routines of the CD-ROM file system, with the argument
// types of the platform's file-system utility interface.
#pragma once

#include "platform/types.h"

// The platform's system calling convention: nothing to say on x86-64.
#ifndef NTAPI
#define NTAPI
#endif

using PULONG = ULONG*;

// What a progress callback is told.
enum CALLBACKCOMMAND {
    PROGRESS = 0,
    DONEWITHSTRUCTURE = 1,
    INSUFFICIENTRIGHTS = 6,
    FSNOTSUPPORTED = 7,
    VOLUMEINUSE = 8,
    DONE = 11,
    OUTPUT = 14,
    STRUCTUREPROGRESS = 15,
    CLUSTERSIZETOOSMALL = 16,
};

// The kind of medium a volume is on.
enum MEDIA_TYPE {
    Unknown = 0,
    RemovableMedia = 11,
    FixedMedia = 12,
};

// Progress and messages from a file-system utility back to its caller; a FALSE
// answer asks the utility to stop.
using PFMIFSCALLBACK = BOOLEAN (*)(CALLBACKCOMMAND Command, ULONG SubAction, PVOID ActionInfo);

extern "C" {

// Lays down a new file system on the volume at DriveRoot.
BOOLEAN NTAPI CdfsFormat(PUNICODE_STRING DriveRoot, PFMIFSCALLBACK Callback, BOOLEAN QuickFormat,
                         BOOLEAN BackwardCompatible, MEDIA_TYPE MediaType, PUNICODE_STRING Label,
                         ULONG ClusterSize);

// Checks the file system of the volume at DriveRoot and stores its exit status.
BOOLEAN NTAPI CdfsChkdsk(PUNICODE_STRING DriveRoot, PFMIFSCALLBACK Callback, BOOLEAN FixErrors,
                         BOOLEAN Verbose, BOOLEAN CheckOnlyIfDirty, BOOLEAN ScanDrive, PVOID pUnknown1,
                         PVOID pUnknown2, PVOID pUnknown3, PVOID pUnknown4, PULONG ExitStatus);

}  // extern "C"
