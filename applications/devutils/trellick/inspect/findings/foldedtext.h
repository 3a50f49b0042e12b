// Text compared without regard to case, under the platform's case folding
// (StrCmpIW's: the letters with a simple case pair, past ASCII too).
#pragma once

#include <string_view>

bool SameTextIgnoringCase(std::u16string_view first, std::u16string_view second);
bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix);
bool HoldsIgnoringCase(std::u16string_view text, std::u16string_view part);
