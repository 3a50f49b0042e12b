// The host's folders and files as Inspect reads them: a folder's entries in
// byte order, and a file (or standard input) read whole up to a limit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/results.h"

struct HostFolderEntry {
    enum class Kind { File, Folder, Other };
    std::string name;
    Kind kind;  // a symbolic link counts as what it points at, except that one to a folder is Other
};

// What a path names, following a symbolic link.
HostFolderEntry::Kind HostPathKind(const std::string& path);

// The entries of a folder but "." and "..", sorted by the bytes of their names.
HRESULT ListHostFolder(const std::string& path, std::vector<HostFolderEntry>& entries);

// Decides from a file's first bytes (fewer when the file is shorter) whether it is wanted.
using HeadCheck = std::function<bool(const BYTE* head, SIZE_T size)>;

// Reads a file whole, or none of it when `wanted` (if given) refuses its first
// `headSize` bytes: S_FALSE then. A file over `limit` bytes is refused with
// ERROR_FILE_TOO_LARGE before anything is read into memory; `fileSize` tells
// its size whenever it is known.
HRESULT ReadHostFile(const std::string& path, ULONGLONG limit, SIZE_T headSize, const HeadCheck& wanted,
                     std::vector<BYTE>& bytes, ULONGLONG& fileSize);

// Reads standard input to its end; more than `limit` bytes is ERROR_FILE_TOO_LARGE.
HRESULT ReadHostStandardInput(ULONGLONG limit, std::vector<BYTE>& bytes);
