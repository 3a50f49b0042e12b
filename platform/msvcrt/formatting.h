// The runtime's formatting engine: a wide format with the Microsoft rules.
#pragma once

#include <cstdarg>

#include "platform/types.h"

// Takes the formatted text one UTF-16 code unit at a time.
class WideSink {
public:
    // Returns false when it takes no more; formatting stops there.
    virtual bool Put(WCHAR unit) = 0;

protected:
    ~WideSink() = default;
};

// Formats into the sink. Returns the code units produced, or -1 when the sink
// stopped taking them.
int FormatWide(WideSink& sink, const WCHAR* format, va_list args);
