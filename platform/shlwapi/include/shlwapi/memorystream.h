// A read-only stream over bytes that the caller already holds, without a copy
// of them: the same stream that SHCreateMemStream gives over its own copy.
#pragma once

#include "platform/com.h"

// The bytes must stay alive and unchanged as long as the stream does. Writes
// and size changes are refused with ERROR_ACCESS_DENIED.
HRESULT CreateReadOnlyMemoryStream(const BYTE* data, SIZE_T size, IStream** stream);
