// The data block pass of the Dump verb: every extra data block, decoded where known.
#pragma once

#include "platform/com.h"

// Reads the extra data blocks from the stream's position and prints each one;
// returns the reader's result.
HRESULT DumpDataBlocks(IStream* stream);

// Prints "<indent><name>=<braced GUID>".
void Print(const char* name, const GUID& guid, const char* indent);
