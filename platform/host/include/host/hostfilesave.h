// Saving a file so that it is always either the old file or the whole new one,
// and never over a change that another writer made.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/hostfileidentity.h"
#include "platform/results.h"

namespace host {

// Bytes held elsewhere, one of the pieces that are written one after another.
using BytePiece = std::span<const BYTE>;

// Writes the pieces, one after another, as the host file `name`, which the kernel opens first (so its
// protections for symbolic links hold; its refusal is the result). A file with
// one name is replaced: a private temporary file beside it, written whole and
// flushed, given the old file's mode and owner (a new file: 0666 less the
// umask), is renamed over it. A file with several names is rewritten in place
// under the lock, so every name keeps it. A file that another writer holds, or
// that is the `loaded` file but has changed since, is left alone (the sharing
// violation). On success `saved` is the identity of the file now there. On
// failure the file is as it was and no temporary file is left (or the result
// says that one was).
HRESULT SaveHostFile(const std::string& name, const std::vector<BytePiece>& pieces, const HostFileIdentity* loaded,
                     HostFileIdentity& saved);

}  // namespace host
