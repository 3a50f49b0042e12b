/*
 * Finds a signature's row in the spelling table by linear search; null when there is none.
 */
#include "linkformat/datablocknames.h"

namespace linkformat {

const DataBlockSpelling* FindDataBlockSpelling(DWORD signature)
{
    for (const DataBlockSpelling& row : DataBlockSpellings)
        if (row.signature == signature)
            return &row;
    return nullptr;
}

}  // namespace linkformat
