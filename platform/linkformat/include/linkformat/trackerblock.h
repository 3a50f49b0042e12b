// What the distributed link tracker block's object identifiers tell: one that
// is a version-1 UUID holds the time at which it was made and the MAC address
// of the machine that made it.
#pragma once

#include <string>

#include "linkformat/datablocks.h"

namespace linkformat {

// The FILETIME of a version-1 UUID's time stamp; nothing for another version
// or a time before 1601.
[[nodiscard]] std::optional<ULONGLONG> UuidFileTime(const GUID& uuid);

// The node of a version-1 UUID: the MAC address of the machine that made it.
struct UuidNode {
    BYTE octets[6];
};
UuidNode UuidNodeOf(const GUID& uuid);
// The node as text: "00:0c:29:3e:8b:b4".
std::string UuidMacAddressText(const GUID& uuid);

}  // namespace linkformat
