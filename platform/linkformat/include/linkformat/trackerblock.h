// The fields of the distributed link tracker block: the machine's NetBIOS
// name and the volume and object identifiers of the target now and at its
// birth. An object identifier that is a version-1 UUID also tells the MAC
// address of the machine that made it and when.
#pragma once

#include "linkformat/datablocks.h"
#include "linkformat/fieldsink.h"

namespace linkformat {

// The fields that the block's length covers; null for one covered but cut.
void WriteTrackerFields(FieldSink& sink, const TrackerBlock& tracker);

// The FILETIME of a version-1 UUID's time stamp; nothing for another version
// or a time before 1601.
[[nodiscard]] std::optional<ULONGLONG> UuidFileTime(const GUID& uuid);
// The node of a version-1 UUID, the MAC address: "00:0c:29:3e:8b:b4".
std::string UuidMacAddressText(const GUID& uuid);

}  // namespace linkformat
