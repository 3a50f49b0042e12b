// Forcing link flag bits into the header of a saved link file, whatever the
// link object writes there.
#pragma once

#include "platform/shellinterfaces.h"

// Makes the link's next save write its header's link flags as (flags AND NOT
// clear) OR set, so a bit in both ends up set; every other byte is what the
// object writes. The flags are part of that one save.
HRESULT ForceLinkFlags(IShellLinkW* link, DWORD setFlags, DWORD clearFlags);
