// Forcing link flag bits into the header of a saved link file, whatever the
// link object wrote there.
#pragma once

#include "platform/com.h"

// Rewrites the header's link flags as (flags AND NOT clear) OR set, so a bit in
// both ends up set. Every other byte of the file stays as it is. Any failure to
// open, read, seek or write is the result.
HRESULT RewriteLinkFlags(const WCHAR* path, DWORD setFlags, DWORD clearFlags);

// The same on a stream positioned at the start of the link.
HRESULT ForceLinkFlags(IStream* stream, DWORD setFlags, DWORD clearFlags);
