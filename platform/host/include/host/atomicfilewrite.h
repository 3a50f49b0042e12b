// Saving a file so that it is always either the old file or the whole new one.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/results.h"

namespace host {

// Bytes held elsewhere, one of the pieces that are written one after another.
using BytePiece = std::span<const BYTE>;

// Writes the pieces, one after another, as the host file `name`: a temporary
// file beside the target, written whole and flushed to the disk, is renamed over it. Through symbolic
// links the file they end at is replaced, so the links stay. An existing file
// keeps its mode, a new one gets 0666 less the umask. A file that another
// writer holds is not replaced (the sharing violation). On failure the target
// is as it was, no temporary file is left, and the result is the system
// error's HRESULT.
HRESULT WriteFileAtomically(const std::string& name, const std::vector<BytePiece>& pieces);

}  // namespace host
