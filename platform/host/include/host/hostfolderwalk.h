// The host's files as Inspect walks them: a file named, or every regular file
// below a folder, each handed over open for reading (or with why it could not
// be opened), in byte order of the names.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/hostdescriptor.h"
#include "host/hostfilestatus.h"
#include "platform/results.h"

struct HostWalkFile {
    std::string path;  // as named, or the folder's path, '/' and the names below it
    bool named = false;  // named by the caller, so reported whatever it is
    HRESULT result = S_OK;  // why it could not be reached, if it could not
    // A file found in a folder: the folder and its name there, for whoever
    // reads it to open it (OpenFoundHostFile).
    std::shared_ptr<const HostDescriptor> folder;
    std::string name;
    bool symbolicLink = false;  // the name is a symbolic link, which may lead to a device
    HostDescriptor file;  // a named regular file, open for reading
    std::optional<HostFileStatus> status;  // the file's, once it is known
};

using HostWalkVisit = std::function<void(HostWalkFile&& file)>;

// Visits what `path` names. A regular file is visited opened; a FIFO, socket
// or device is visited unopened with ERROR_NOT_SUPPORTED; a folder is walked.
// A walk enters folders through descriptors, never through a symbolic link nor
// into a folder that it is already inside (a bind mount of an ancestor), at any
// depth, leaving `spareDescriptors` of the process's descriptors to others. It
// visits each file and symbolic link found, unopened, in byte order of the
// names. A folder that cannot be opened or listed is visited with why.
void WalkHostPath(const std::string& path, std::size_t spareDescriptors, const HostWalkVisit& visit);

// How many descriptors the process may hold, the limit raised as far as it
// goes (as a walk raises it); SIZE_MAX for no limit.
std::size_t HostDescriptorLimit();

// Opens a file that a walk found: S_OK, S_FALSE when it is to be passed over
// (gone, a symbolic link to nothing, or not a regular file when opened, as a
// FIFO swapped in after the listing), or why it could not be opened.
HRESULT OpenFoundHostFile(HostWalkFile& found);
