// The old contents of a file that is rewritten in place, kept on the disk
// until the rewrite is done, so that a crash or SIGKILL in the middle leaves
// them where the user finds them.
#pragma once

#include <span>
#include <string>

#include "host/temporaryfile.h"
#include "platform/types.h"

namespace host {

// A private file (mode 0600) named `NAME.XXXXXXXX~`, beside the file or,
// where its folder takes no new file (no write permission, a full disk) or
// would not let it be removed (append-only), in /var/tmp. Removed when the
// object ends, unless left.
class KeptCopy {
public:
    KeptCopy() = default;
    ~KeptCopy();
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    // Writes `bytes` as the copy of the file `base` in `folder`, and flushes
    // it and its name to the disk.
    HRESULT Write(int folder, const std::string& base, std::span<const BYTE> bytes);
    // Leaves the copy where it is: the file could not be put back as it was.
    void Leave() { copy_.Forget(); }

private:
    HRESULT WriteIn(int folder, const std::string& base, std::span<const BYTE> bytes);

    TemporaryFile copy_;
    int spareFolder_ = -1;  // /var/tmp, when the copy is there
};

}  // namespace host
