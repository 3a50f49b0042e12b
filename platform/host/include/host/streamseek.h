// Where a stream's seek lands, for every stream of the platform: one answer
// for unknown origins, positions before the start and moves that overflow.
#pragma once

#include "platform/com.h"

// The position that a seek of `move` from `origin` reaches in a stream at
// `position` whose end is `end` (read only for STREAM_SEEK_END). A position
// past the end is a valid one, where reads give nothing. An unknown origin and
// a position past the largest signed 64-bit offset are E_INVALIDARG, one before
// the start ERROR_NEGATIVE_SEEK; on failure `target` is untouched.
HRESULT StreamSeekTarget(LARGE_INTEGER move, DWORD origin, ULONGLONG position, ULONGLONG end, ULONGLONG& target);

// Seek of a stream that keeps its own position: moves `position` to the
// target and reports it in `newPosition` (when given), or fails leaving both.
HRESULT MoveStreamPosition(LARGE_INTEGER move, DWORD origin, ULONGLONG end, ULONGLONG& position,
                           ULARGE_INTEGER* newPosition);
