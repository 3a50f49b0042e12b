// Offered by the platform's file streams: which host file the stream is open
// on, so that a link object can tell at its save whether another writer
// changed that file since it was loaded.
#pragma once

#include "host/hostfileidentity.h"
#include "platform/com.h"

// The identity of the file, taken when asked.
inline constexpr IID IID_IHostFile = {0x448C9F90, 0x0912, 0x4528, {0x8A, 0x61, 0x64, 0x0F, 0x7D, 0x5A, 0x5D, 0x57}};

struct IHostFile : IUnknown {
    virtual HRESULT GetHostFileIdentity(host::HostFileIdentity* identity) = 0;

protected:
    ~IHostFile() = default;
};
