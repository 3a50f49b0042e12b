// The fields of the distributed link tracker block: the machine's NetBIOS
// name and the volume and object identifiers of the target now and at its
// birth. An object identifier that is a version-1 UUID also tells the MAC
// address of the machine that made it and when.
#pragma once

#include "linkformat/datablocks.h"
#include "fieldsink.h"

// The fields that the block's length covers; null for one covered but cut.
void WriteTrackerFields(FieldSink& sink, const linkformat::TrackerBlock& tracker);

// The vendor of the MAC address in a version-1 UUID, from the system's OUI
// registry, or null.
void WriteMacVendor(FieldSink& sink, const GUID& droidFile);
