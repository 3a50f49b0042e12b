// What the distributed link tracker block's object identifiers tell: one that
// is a version-1 UUID holds the time at which it was made.
#pragma once

#include "linkformat/datablocks.h"

namespace linkformat {

// The FILETIME of a version-1 UUID's time stamp; nothing for another version
// or a time before 1601.
[[nodiscard]] std::optional<ULONGLONG> UuidFileTime(const GUID& uuid);

}  // namespace linkformat
