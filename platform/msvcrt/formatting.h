// The runtime's formatting engine: a wide format with the Microsoft rules.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "platform/types.h"

// Takes the formatted text in runs of UTF-16 code units: literal text, an
// argument's text, digits, padding.
class WideSink {
public:
    // Takes `count` units, in the order of the text. Returns false when it
    // takes no more (it may have taken some of these); formatting stops there.
    virtual bool Put(const WCHAR* units, std::size_t count) = 0;

protected:
    ~WideSink() = default;
};

// Formats into the sink. Returns the code units produced, or -1 when the sink
// stopped taking them.
int FormatWide(WideSink& sink, const WCHAR* format, va_list args);
