// The spellings of the documented extra data blocks, from the one table in
// datablocks.def.
#pragma once

#include "platform/shelltypes.h"

namespace linkformat {

// The texts are held in the row, so that the table has no pointers to
// relocate when the program starts; an empty text is none.
struct DataBlockSpelling {
    DWORD signature;
    char word[16];         // the command line's
    char dumpName[20];     // Dump's for a block it decodes
    char inspectName[16];  // Inspect's

    const char* Word() const { return OrNull(word); }
    const char* DumpName() const { return OrNull(dumpName); }
    const char* InspectName() const { return OrNull(inspectName); }

private:
    static const char* OrNull(const char* text) { return text[0] != 0 ? text : nullptr; }
};

inline constexpr DataBlockSpelling DataBlockSpellings[] = {
#define DATA_BLOCK(signature, word, dumpName, inspectName) {signature, word, dumpName, inspectName},
#include "linkformat/datablocks.def"
};

// The row of the signature; null for a block that the format does not document.
const DataBlockSpelling* FindDataBlockSpelling(DWORD signature);

}  // namespace linkformat
