// The names of the numbers and GUIDs a link holds, from the public
// documentation, each kept once: the shell's root folders (with the display
// names the shell shows), known folders and CSIDLs (with their default
// locations), common property keys, show commands, file attributes, drive
// types and network provider types.
// Each lookup gives null for a value it does not know.
#pragma once

#include "platform/guids.h"

namespace linkformat {

struct ShellFolderName {
    GUID folder;
    const char16_t* displayName;
};
// The root folders an item ID list starts with, as the shell names them.
extern const ShellFolderName ShellFolderNames[15];

const char16_t* ShellFolderDisplayName(const GUID& folder);
// A known folder's canonical name ("Desktop", "ProgramFilesX86", ...).
const char* KnownFolderName(const GUID& folder);
// "CSIDL_SYSTEM" and so on.
const char* CsidlName(DWORD csidl);
// Where the folder is on a machine with the default locations, written with
// environment variables (%SystemRoot%\System32); null for a virtual folder.
const char* KnownFolderLocation(const GUID& folder);
const char* CsidlLocation(DWORD csidl);
// "System.Link.TargetParsingPath" and so on.
const char* PropertyKeyName(const GUID& formatId, DWORD id);
const char* ShowCommandName(DWORD command);
const char* DriveTypeName(DWORD type);
const char* NetworkProviderName(DWORD type);

// A row holds its name rather than a pointer to it, which the program would
// relocate each time it starts.
struct FileAttributeName {
    DWORD value;
    char name[32];
};
extern const FileAttributeName FileAttributeNames[20];

}  // namespace linkformat
