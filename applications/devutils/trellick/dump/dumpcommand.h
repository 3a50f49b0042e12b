// The Dump verb: the raw pass over the file's bytes, then the shell object's view.
#pragma once

#include "linkformat/linklayout.h"
#include "linkinfodump.h"
#include "platform/com.h"

HRESULT DumpCommand(const WCHAR* path);
HRESULT ReadAndDumpString(const char* label, unsigned int flag, const linkformat::tagSHELL_LINK_HEADER& header, IStream* stream);
