// Shell light-weight utilities: file and memory streams, stream helpers, data block lists, strings.
#pragma once

#include "platform/com.h"
#include "platform/shelltypes.h"

HRESULT SHCreateStreamOnFileW(LPCWSTR file, DWORD mode, IStream** stream);
// A stream over a copy of `size` bytes from `init` (none when it is null),
// positioned at its start, which writes may change and grow; null when there
// is no memory for it.
IStream* SHCreateMemStream(const BYTE* init, UINT size);
// Reads exactly `size` bytes; fewer available is a failure (the end of the file).
HRESULT IStream_Read(IStream* stream, void* buffer, ULONG size);
HRESULT IStream_Write(IStream* stream, const void* buffer, ULONG size);
HRESULT IStream_Reset(IStream* stream);

// Reads extra data blocks from the stream's position up to the terminal block
// (or the end of the stream at a block boundary) into one allocation of packed
// blocks ended by a zero size; *list stays null when there are none.
HRESULT SHReadDataBlockList(IStream* stream, LPDBLIST* list);
void SHFreeDataBlockList(LPDBLIST list);

int StrCmpIW(LPCWSTR first, LPCWSTR second);
// Splits "path,index" in place: the text keeps the path, the index is returned.
int PathParseIconLocationW(LPWSTR iconLocation);

