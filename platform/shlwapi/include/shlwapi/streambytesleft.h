// How much a stream has left to read.
#pragma once

#include "platform/com.h"

// The bytes between the stream's position and its end, from Stat and Seek, so
// that a reader can refuse a size before allocating for it.
HRESULT StreamBytesLeft(IStream* stream, ULONGLONG& left);
