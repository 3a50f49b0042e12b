// The Dump verb: the raw pass over the file's bytes, then the shell object's view.
#pragma once

#include "platform/com.h"

HRESULT DumpCommand(const WCHAR* path);
