// Data block records as a program holds them, in the machine's own byte
// order, and the blocks as the file stores them, in little-endian order. The
// header of every record is converted; so are the bodies of the records whose
// layout the platform publishes: the path records (EXP_SZ_LINK, for the
// environment, icon and Darwin blocks) and the special folder record. Any
// other body is copied as it is.
#pragma once

#include "linkformat/datablocks.h"
#include "linkformat/littleendianwriter.h"
#include "platform/shelltypes.h"

namespace linkformat {

// The block that stores the record of `size` bytes at `record` (its cbSize,
// which the caller has checked is at least the header's 8 bytes).
Bytes StoreBlockRecord(const void* record, DWORD size);

// The record of a stored block, written to `record`, which holds block.size bytes.
void LoadBlockRecord(const DataBlock& block, void* record);

}  // namespace linkformat
