// The library's export list: the names the file-system utilities look up,
// mapped to the CD-ROM file system routines.
#include "cdfslib.h"

extern "C" {

BOOLEAN NTAPI Chkdsk(PUNICODE_STRING DriveRoot, PFMIFSCALLBACK Callback, BOOLEAN FixErrors, BOOLEAN Verbose,
                     BOOLEAN CheckOnlyIfDirty, BOOLEAN ScanDrive, PVOID pUnknown1, PVOID pUnknown2,
                     PVOID pUnknown3, PVOID pUnknown4, PULONG ExitStatus)
{
    return CdfsChkdsk(DriveRoot, Callback, FixErrors, Verbose, CheckOnlyIfDirty, ScanDrive, pUnknown1, pUnknown2,
                      pUnknown3, pUnknown4, ExitStatus);
}

BOOLEAN NTAPI Format(PUNICODE_STRING DriveRoot, PFMIFSCALLBACK Callback, BOOLEAN QuickFormat,
                     BOOLEAN BackwardCompatible, MEDIA_TYPE MediaType, PUNICODE_STRING Label, ULONG ClusterSize)
{
    return CdfsFormat(DriveRoot, Callback, QuickFormat, BackwardCompatible, MediaType, Label, ClusterSize);
}

}  // extern "C"
