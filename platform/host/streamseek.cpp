// The one computation of a seek's target, in unsigned arithmetic so that no
// move overflows on the way.

#include "host/streamseek.h"

#include <cstdint>

#include "platform/results.h"

// Turns a signed move from one of three bases into an absolute offset between 0 and INT64_MAX; on
// failure the target keeps its value. MoveStreamPosition passes its position as both base and
// target, which works because the base is taken by value.
HRESULT StreamSeekTarget(LARGE_INTEGER move, DWORD origin, ULONGLONG position, ULONGLONG end, ULONGLONG& target)
{
    ULONGLONG base;
    switch (origin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = position;
        break;
    case STREAM_SEEK_END:
        base = end;
        break;
    default:
        return E_INVALIDARG;
    }
    constexpr ULONGLONG Largest = static_cast<ULONGLONG>(INT64_MAX);
    // Negating after the cast is defined even for INT64_MIN, which gives 2^63; a move of -3 gives
    // 3.
    const ULONGLONG distance =
        move.QuadPart < 0 ? 0 - static_cast<ULONGLONG>(move.QuadPart) : static_cast<ULONGLONG>(move.QuadPart);
    if (move.QuadPart < 0) {
        if (distance > base)
            return HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);
        // A base above Largest is accepted here if the move brings it back into range.
        if (base - distance > Largest)
            return E_INVALIDARG;
        target = base - distance;
        return S_OK;
    }
    // The first test keeps Largest - base from wrapping in the second.
    if (base > Largest || distance > Largest - base)
        return E_INVALIDARG;
    target = base + distance;
    return S_OK;
}

// A null newPosition is allowed; on failure neither output changes.
HRESULT MoveStreamPosition(LARGE_INTEGER move, DWORD origin, ULONGLONG end, ULONGLONG& position,
                           ULARGE_INTEGER* newPosition)
{
    HRESULT result = StreamSeekTarget(move, origin, position, end, position);
    if (SUCCEEDED(result) && newPosition)
        newPosition->QuadPart = position;
    return result;
}
