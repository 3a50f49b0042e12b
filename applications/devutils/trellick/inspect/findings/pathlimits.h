// What a path of the file system cannot be: text that the shell shows as a
// target but could never open, which hides the target that really runs.
#pragma once

#include <string_view>

// Whether the path (once normalised, so a "\\?\" prefix is no '?') holds a
// character that no path may hold: < > " | ? *, a control character (C0, DEL
// or C1), or a direction control (U+202A-U+202E, U+2066-U+2069).
bool HoldsCharacterNoPathMayHold(std::u16string_view path);

// An ID list's path longer than the 259 characters a path may have, and an
// item's name longer than the 255 a name may have.
bool IsPathTooLong(std::u16string_view path);
bool IsNameTooLong(std::u16string_view name);
