#include "linkformat/trackerblock.h"

namespace linkformat {

namespace {

// From the Gregorian reform (1582-10-15), where UUID time starts, to 1601-01-01.
constexpr ULONGLONG UuidEpochToFileTimeEpoch = 0x146BF33E42C000ull;

}  // namespace

std::optional<ULONGLONG> UuidFileTime(const GUID& uuid)
{
    if (uuid.Data3 >> 12 != 1)
        return std::nullopt;
    const ULONGLONG stamp = static_cast<ULONGLONG>(uuid.Data3 & 0x0FFF) << 48 |
                            static_cast<ULONGLONG>(uuid.Data2) << 32 | uuid.Data1;
    if (stamp < UuidEpochToFileTimeEpoch)
        return std::nullopt;
    return stamp - UuidEpochToFileTimeEpoch;
}

}  // namespace linkformat
