// The two kinds of time a link holds: FILETIME (100-nanosecond ticks since
// 1601-01-01 UTC) in the header, the tracker and property stores, and MS-DOS
// date-times (local, two-second steps) in shell items.
#pragma once

#include <optional>
#include <string_view>

#include "linkformat/idlist.h"

namespace linkformat {

// A time's text, held without allocating.
struct TimeText {
    char characters[28];
    std::size_t size;

    std::string_view View() const { return {characters, size}; }
};

// "2015-12-04T19:46:21.7640604Z"; nothing for 0 or for a time past 9999-12-31.
std::optional<TimeText> FileTimeUtcText(ULONGLONG ticks);
// "2015-12-04T19:46:20"; nothing when zero or not a valid date and time.
std::optional<TimeText> DosDateTimeText(WORD date, WORD time);

}  // namespace linkformat
