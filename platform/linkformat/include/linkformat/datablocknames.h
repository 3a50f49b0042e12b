// The spellings of the documented extra data blocks, from the one table in
// datablocks.def.
#pragma once

#include "platform/shelltypes.h"

namespace linkformat {

struct DataBlockSpelling {
    DWORD signature;
    const char* word;         // the command line's, or null
    const char* dumpName;     // Dump's for a block it decodes, or null
    const char* inspectName;  // Inspect's
};

inline constexpr DataBlockSpelling DataBlockSpellings[] = {
#define DATA_BLOCK(signature, word, dumpName, inspectName) {signature, word, dumpName, inspectName},
#include "linkformat/datablocks.def"
};

// The row of the signature; null for a block that the format does not document.
const DataBlockSpelling* FindDataBlockSpelling(DWORD signature);

}  // namespace linkformat
