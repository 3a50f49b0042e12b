// Shell light-weight utilities: file streams, stream helpers, data block lists, strings.
#pragma once

#include "platform/com.h"
#include "platform/shelltypes.h"

HRESULT SHCreateStreamOnFileW(LPCWSTR file, DWORD mode, IStream** stream);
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

// The reader behind SHReadDataBlockList, for readers that must keep every byte:
// appends each block (its size field included) to `blocks`, and says how the
// list ended.
#include <vector>
struct DataBlockListEnd {
    bool terminal;        // a terminal block (size below 4) was read; else the stream ended at a block boundary
    DWORD terminalValue;  // the terminal block's 32-bit value, as read
};
HRESULT ReadDataBlocks(IStream* stream, std::vector<BYTE>& blocks, DataBlockListEnd& end);

// The bytes between the stream's position and its end, from Stat and Seek, so
// that a reader can refuse a size before allocating for it.
HRESULT StreamBytesLeft(IStream* stream, ULONGLONG& left);

// The host (UTF-8) name of a wide file path. A lone surrogate U+DC80-U+DCFF
// stands for the raw byte 0x80-0xFF, so every host name can be reached; any
// other lone surrogate has no host form and gives false.
#include <string>
bool HostFileNameFromWide(LPCWSTR path, std::string& name);
