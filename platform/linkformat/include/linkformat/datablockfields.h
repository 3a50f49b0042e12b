// The fields of one extra data block by its signature: its name and what it
// holds, decoded for every block the format documents; the bytes of any
// other block (or of a known one too short for its layout) as data.
#pragma once

#include "linkformat/fieldsink.h"

// The block's name ("TRACKER", "SZ_LINK", ...), or null for an unknown signature.
const char* DataBlockName(DWORD signature);

// Writes `name` and the decoded fields of a block whose bytes (size and
// signature fields included) are `block`, found at `fileOffset`. False when a
// known block is damaged inside (its fields up to the damage are written).
bool WriteDataBlockFields(FieldSink& sink, DWORD signature, const BoundedBytes& block, ULONGLONG fileOffset);
