// The distributed link tracker block: the machine's NetBIOS name and the
// volume and object identifiers of the target now and at its birth. An object
// identifier that is a version-1 UUID also tells the MAC address of the
// machine that made it and when.
#pragma once

#include "linkformat/fieldsink.h"

// Writes the fields that the block's Length covers; false, with nothing
// written, when the block holds no Length.
bool WriteTrackerFields(FieldSink& sink, const BoundedBytes& block);

// The 100-nanosecond FILETIME of a version-1 UUID's time stamp; false for
// another version or a time before 1601.
bool UuidFileTime(const GUID& uuid, ULONGLONG& fileTime);
