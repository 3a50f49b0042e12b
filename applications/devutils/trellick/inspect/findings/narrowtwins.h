// Whether a narrow text is what a code page makes of its Unicode twin: the
// same characters, a '?' where the code page has none for the twin's.
#pragma once

#include <string_view>

#include "platform/types.h"

// `narrow` is the narrow text already decoded in `codePage`.
bool NarrowTextMatchesTwin(std::u16string_view narrow, std::u16string_view unicode, UINT codePage);
