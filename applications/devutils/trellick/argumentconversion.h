// Command-line words in the form the wide entry point takes them.
#pragma once

#include <string>

#include "platform/types.h"

// The UTF-16 form of a UTF-8 text. A byte that is not part of a valid UTF-8
// sequence becomes the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF); the
// file-name conversion turns it back into that byte, so every name can be opened.
std::u16string WideFromUtf8Argument(const char* text);

// Whether every word is well-formed UTF-16 (no lone surrogate), as a word
// that came from valid UTF-8 always is. Only the link file's path is a host
// file name, which may hold any bytes: every other word is text for the link.
bool AreWellFormedWords(WCHAR** words, unsigned int count);
