// The failures that the platform's streams, readers and link object give, by name.
#pragma once

#include "platform/types.h"

namespace testsupport::hresults {

// The upper half, 0x8007, marks a failure that wraps a Win32 error, and the lower half is that
// error: 0x80070002 is error 2. The cast is needed because HRESULT is signed while the literals
// are unsigned.
constexpr HRESULT FileNotFound = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT PathNotFound = static_cast<HRESULT>(0x80070003u);
constexpr HRESULT AccessDenied = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT InvalidHandle = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT BadFormat = static_cast<HRESULT>(0x8007000Bu);
constexpr HRESULT InvalidData = static_cast<HRESULT>(0x8007000Du);
constexpr HRESULT SharingViolation = static_cast<HRESULT>(0x80070020u);
// 0x26 is 38, ERROR_HANDLE_EOF, which a read past the end gives.
constexpr HRESULT HandleEof = static_cast<HRESULT>(0x80070026u);
constexpr HRESULT InvalidName = static_cast<HRESULT>(0x8007007Bu);
constexpr HRESULT NegativeSeek = static_cast<HRESULT>(0x80070083u);
constexpr HRESULT NameTooLong = static_cast<HRESULT>(0x800700CEu);
constexpr HRESULT FileTooLarge = static_cast<HRESULT>(0x800700DFu);

}  // namespace testsupport::hresults
