// The texts that error lines are made of, taken from the real platform.
#pragma once

#include <string>

#include "frontend.h"
#include "platform/kernel32.h"
#include "testsupport.h"

namespace testsupport {

// The platform's message for the code without its trailing line break; empty when it has none.
inline std::string SystemMessage(DWORD code)
{
    WCHAR buffer[400];
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, 400, nullptr);
    std::u16string text(buffer, length < 400 ? length : 0);
    while (!text.empty() && text.back() <= 0x20)
        text.pop_back();
    return U8(text);
}

// What ErrMsg prints for the code.
inline std::string ErrorLine(int code)
{
    return CaptureStdout([code] { ErrMsg(code); });
}

}  // namespace testsupport
