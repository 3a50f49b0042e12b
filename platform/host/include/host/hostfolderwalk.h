// The host's files as Inspect walks them: a file named, or every regular file
// below a folder, each handed over open for reading (or with why it could not
// be opened), in byte order of the names.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/hostdescriptor.h"
#include "host/hostfilestatus.h"
#include "platform/results.h"

struct HostWalkFile {
    std::string path;  // as named, or the folder's path, '/' and the names below it
    bool named = false;  // named by the caller, so reported whatever it is
    HRESULT result = S_OK;  // why it could not be opened, if it could not
    HostDescriptor file;  // open for reading when `result` is S_OK
    std::optional<HostFileStatus> status;  // the file's, when it could be read
};

using HostWalkVisit = std::function<void(HostWalkFile&& file)>;

// Visits what `path` names. A regular file is visited opened; a FIFO, socket
// or device is visited unopened with ERROR_NOT_SUPPORTED; a folder is walked.
// A walk enters folders through descriptors, never through a symbolic link nor
// into a folder that it is already inside (a bind mount of an ancestor), at any
// depth; it visits what is a regular file when opened, and passes over the
// rest, files that vanish and symbolic links that lead nowhere. A folder that
// cannot be opened or listed is visited with why.
void WalkHostPath(const std::string& path, const HostWalkVisit& visit);
