/*
 * Takes the 60-bit time of a version 1 UUID as FILETIME ticks, and the six node octets at the end
 * of a UUID as bytes or colon-separated hex; only the time depends on a version check.
 */
#include "linkformat/trackerblock.h"

#include <cstdio>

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
    // An earlier stamp would wrap to a huge unsigned value; one equal to the offset gives 0.
    if (stamp < UuidEpochToFileTimeEpoch)
        return std::nullopt;
    return stamp - UuidEpochToFileTimeEpoch;
}

UuidNode UuidNodeOf(const GUID& uuid)
{
    return {{uuid.Data4[2], uuid.Data4[3], uuid.Data4[4], uuid.Data4[5], uuid.Data4[6], uuid.Data4[7]}};
}

std::string UuidMacAddressText(const GUID& uuid)
{
    const UuidNode node = UuidNodeOf(uuid);
    const BYTE* o = node.octets;
    // Six pairs of digits, five colons and the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", o[0], o[1], o[2], o[3], o[4], o[5]);
    return text;
}

}  // namespace linkformat
