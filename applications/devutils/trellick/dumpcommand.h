// The Dump verb: the raw pass over the file's bytes, then the shell object's view.
#pragma once

#include "linkheader.h"
#include "platform/com.h"

HRESULT DumpCommand(const WCHAR* path);
HRESULT ReadAndDumpString(const char* label, unsigned int flag, const tagSHELL_LINK_HEADER& header, IStream* stream);
void PrintOffsetString(const char* label, const void* base, unsigned int fixedSize, unsigned int ansiOffset,
                       unsigned int unicodeOffset, const char* indent);
