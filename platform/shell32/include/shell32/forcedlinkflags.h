// Offered by the shell link object: link flag bits forced into the header of
// every file it saves, whatever the object holds, so that a program that must
// write such bits does so in the one atomic save.
#pragma once

#include "platform/com.h"

inline constexpr IID IID_IForcedLinkFlags = {0x7242F8E9, 0x7312, 0x4C8E, {0x92, 0x40, 0x0B, 0x1F, 0xEA, 0xCD, 0x41, 0xCA}};

struct IForcedLinkFlags : IUnknown {
    // The saved header's link flags become (flags AND NOT clear) OR set; a bit
    // in both ends up set. Kept until the next load.
    virtual HRESULT ForceFlags(DWORD setFlags, DWORD clearFlags) = 0;

protected:
    ~IForcedLinkFlags() = default;
};
