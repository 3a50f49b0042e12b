// Links carved from a compound file's free space, for the jump-list record's
// `recovered`: whole links that lie outside every allocated stream, such as
// those of entries that were deleted.
#pragma once

#include <cstddef>
#include <vector>

#include "ole32/compoundfile.h"

struct RecoveredLink {
    std::size_t offset = 0;  // of the link's first byte in the file
    std::size_t size = 0;
    // Where it was found: "free_sector", "free_mini_sector", "stream_slack" or
    // "unused_directory_entry".
    const char* from = nullptr;
    // The link's bytes in order: file[offset, offset + size), unless the
    // link runs over mini sectors whose sectors do not follow each other in the file.
    std::vector<BYTE> bytes;
};

// Every link found in the free space of the compound file in `size` bytes at
// `file`, whose layout is `layout`, in file order: each read whole from its
// header to its terminal block with no damage. A link in bytes that belong to
// regions of two kinds is reported once.
std::vector<RecoveredLink> FindRecoveredLinks(const BYTE* file, std::size_t size, ole32::ICompoundFileLayout& layout);
