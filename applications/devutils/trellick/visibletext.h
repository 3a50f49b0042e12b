// Text from a link file made safe to print: read within its buffer, control
// characters shown escaped, and data that the buffer cuts off marked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

// Follows whatever data its buffer ended in the middle of.
inline constexpr WCHAR CutMarker[] = u"<cut>";

// No limit on the number of characters: the text ends at its NUL or its buffer.
inline constexpr std::size_t NoPrecision = SIZE_MAX;

// The text that starts at `text`, as "%.<maxChars>ls" would print it (at most
// maxChars UTF-16 units, ending at the first NUL), read from the `available`
// bytes there (no alignment needed). Controls U+0001-U+001F, U+007F and
// U+0080-U+009F become \x{HH}. When the bytes run out before the NUL and before
// maxChars units, the text read so far is followed by CutMarker.
std::u16string VisibleWideText(const void* text, std::size_t available, std::size_t maxChars = NoPrecision);

// The same for narrow text in the ANSI code page (Windows-1252), as "%.<maxChars>hs"
// would print it.
std::u16string VisibleNarrowText(const void* text, std::size_t available, std::size_t maxChars = NoPrecision);
