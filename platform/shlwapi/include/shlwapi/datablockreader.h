// The reader behind SHReadDataBlockList, for readers that must keep every byte.
#pragma once

#include <vector>

#include "platform/com.h"

struct DataBlockStreamEnd {
    bool terminal;        // a terminal block (size below 4) was read; else the stream ended at a block boundary
    DWORD terminalValue;  // the terminal block's 32-bit value, as read
};

// Appends each block from the stream's position (its size field included) to
// `blocks`, up to the terminal block or the end of the stream at a block
// boundary, and says how the list ended.
HRESULT ReadDataBlocks(IStream* stream, std::vector<BYTE>& blocks, DataBlockStreamEnd& end);
