/*
 * Writes integers, GUIDs and file times as little-endian bytes by shifting, whatever the byte
 * order of the host. The Put functions overwrite bytes in place and check no bounds, so the caller
 * provides the room; the Append functions grow the buffer.
 */
#include "linkformat/littleendianwriter.h"

namespace linkformat {

void PutU16(BYTE* at, WORD value)
{
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

// 0x11223344 is stored as 44 33 22 11.
void PutU32(BYTE* at, DWORD value)
{
    PutU16(at, static_cast<WORD>(value));
    PutU16(at + 2, static_cast<WORD>(value >> 16));
}

void PutGuid(BYTE* at, const GUID& value)
{
    PutU32(at, value.Data1);
    PutU16(at + 4, value.Data2);
    PutU16(at + 6, value.Data3);
    for (int index = 0; index < 8; ++index)
        at[8 + index] = value.Data4[index];
}

void PutFileTime(BYTE* at, const FILETIME& value)
{
    PutU32(at, value.dwLowDateTime);
    PutU32(at + 4, value.dwHighDateTime);
}

void AppendU16(Bytes& bytes, WORD value)
{
    bytes.push_back(static_cast<BYTE>(value));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

void AppendU32(Bytes& bytes, DWORD value)
{
    AppendU16(bytes, static_cast<WORD>(value));
    AppendU16(bytes, static_cast<WORD>(value >> 16));
}

void AppendGuid(Bytes& bytes, const GUID& value)
{
    const std::size_t at = bytes.size();
    // Growing may move the buffer, so the address is taken from data() only afterwards.
    bytes.resize(at + sizeof(GUID));
    PutGuid(bytes.data() + at, value);
}

}  // namespace linkformat
