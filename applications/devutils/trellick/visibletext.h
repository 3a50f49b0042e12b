// Text from a link file or the command line made safe to print: read within
// its buffer, control characters shown escaped, and data that the buffer cuts
// off marked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "linkformat/text.h"
#include "platform/types.h"

// Follows whatever data its buffer ended in the middle of.
inline constexpr WCHAR CutMarker[] = u"<cut>";

// No limit on the number of characters: the text ends at its NUL or its buffer.
inline constexpr std::size_t NoPrecision = SIZE_MAX;

// The text that a link file holds at `text`, as "%.<maxChars>ls" would print it
// (at most maxChars characters, ending at the first NUL), read from its bytes
// to the end of what holds it. Controls U+0001-U+001F, U+007F and U+0080-U+009F
// become \x{HH}; the format and direction controls U+061C, U+200B-U+200F,
// U+2028, U+2029, U+202A-U+202E, U+2066-U+2069 and U+FEFF become \x{HHHH}.
// When the bytes run out before the NUL and before maxChars characters, the
// text read so far is followed by CutMarker.
std::u16string VisibleText(const linkformat::TextAt& text, std::size_t maxChars = NoPrecision);

// The same for text in a buffer of `capacity` wide characters of this program.
std::u16string VisibleWideBuffer(const WCHAR* text, std::size_t capacity);

// A whole NUL-terminated wide string, such as a command-line word, made visible.
std::u16string VisibleWideString(const WCHAR* text);

// Whether a character is one that the texts above show escaped: a C0 or C1
// control (NUL included), DEL, or a format or direction control.
bool IsInvisibleCharacter(char32_t character);

// UTF-8 text made visible the same way, NUL included; ill-formed bytes become U+FFFD.
std::string VisibleUtf8(std::string_view text);
