// CD-ROM file system management routines.
//
// A CD-ROM volume is written once, by the mastering tools, and read from then
// on; there is nothing for the file-system utilities to lay down or repair on
// it. So formatting is refused, and checking only says on the debugger output
// that it is not implemented and reports a clean volume.
//
// Both routines ignore the arguments that the file-system utility interface
// gives them: the drive, the caller's progress callback and the options.
// Neither calls the callback, touches the volume or keeps any state, so they
// may be called from any thread at any time.

#include "cdfslib.h"

#include "platform/ntdll.h"
#include "sourcepath.h"

// The path the warning names; it must be relative to the root of the tree.
static_assert(RelativeSourcePath(__FILE__)[0] != '/', "the build's source root is not a prefix of this file");

// Formatting a volume with this file system is not possible: the answer is
// FALSE, whatever the caller asks for.
BOOLEAN NTAPI CdfsFormat(PUNICODE_STRING /*DriveRoot*/, PFMIFSCALLBACK /*Callback*/, BOOLEAN /*QuickFormat*/,
                         BOOLEAN /*BackwardCompatible*/, MEDIA_TYPE /*MediaType*/, PUNICODE_STRING /*Label*/,
                         ULONG /*ClusterSize*/)
{
    return FALSE;
}

// Checking is not implemented: the routine warns on the debugger output,
// stores 0 (no errors found) as the exit status and reports success.
//
// The caller must pass writable 32-bit storage for the exit status; a null
// pointer is skipped rather than written through, so a careless caller gets
// the warning and the success answer instead of a crash.
//
// The warning names this routine, this file and the line of the call, which
// is line 45: tests read that line, so keep the call where it is.
BOOLEAN NTAPI CdfsChkdsk(PUNICODE_STRING /*DriveRoot*/, PFMIFSCALLBACK /*Callback*/, BOOLEAN /*FixErrors*/,
                         BOOLEAN /*Verbose*/, BOOLEAN /*CheckOnlyIfDirty*/, BOOLEAN /*ScanDrive*/,
                         PVOID /*pUnknown1*/, PVOID /*pUnknown2*/, PVOID /*pUnknown3*/, PVOID /*pUnknown4*/,
                         PULONG ExitStatus)
{
    constexpr const char* sourcePath = RelativeSourcePath(__FILE__);
    DbgPrint("WARNING:  %s at %s:%d is UNIMPLEMENTED!\n", "CdfsChkdsk", sourcePath, __LINE__);
    if (ExitStatus != nullptr)
        *ExitStatus = 0;
    return TRUE;
}
