// The one writer of a link file's little-endian values, for the save and the
// target builders: each value is put down byte by byte, whatever the
// machine's own byte order.
#pragma once

#include <vector>

#include "platform/guids.h"

namespace linkformat {

using Bytes = std::vector<BYTE>;

// Over bytes already there.
void PutU16(BYTE* at, WORD value);
void PutU32(BYTE* at, DWORD value);
void PutGuid(BYTE* at, const GUID& value);
void PutFileTime(BYTE* at, const FILETIME& value);

// At the end of a buffer.
void AppendU16(Bytes& bytes, WORD value);
void AppendU32(Bytes& bytes, DWORD value);
void AppendGuid(Bytes& bytes, const GUID& value);

}  // namespace linkformat
