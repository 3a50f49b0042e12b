// The raw pass's LinkInfo section: read it whole, print its fields and strings.
#pragma once

#include "platform/com.h"

// Reads the LinkInfo structure at the stream's position and prints it when it
// is at least 28 bytes long. The result is the read's or allocation's failure, else 0.
HRESULT ReadAndDumpLinkInfo(IStream* stream);
