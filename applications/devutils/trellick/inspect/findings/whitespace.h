// White space as the Properties dialog shows it, for the arguments padded so
// that the dialog shows only their harmless start: a run of white space may be
// split by zero-width characters, which show nothing either.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Tab, line feed, vertical tab, form feed, carriage return, space, U+00A0,
// U+1680, U+2000-U+200A, U+202F, U+205F and U+3000.
bool IsWhiteSpace(char16_t unit);

// U+200B-U+200D, U+2060 and U+FEFF: they do not end a run of white space.
bool IsZeroWidth(char16_t unit);

// The run of white space that hides the rest of the arguments: `length` is
// the white-space characters in it (zero-width ones not counted),
// `visibleStart` the index of the first character after it that shows.
struct Padding {
    std::size_t length;
    std::size_t visibleStart;
};

// The leading run of 16 or more, a leading run that puts the first character
// that shows at index 260 or later, else the first run of 32 or more; none
// when the arguments have no such run.
std::optional<Padding> FindPadding(std::u16string_view arguments);
