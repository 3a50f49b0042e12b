// The raw pass's LinkInfo section: its fields and strings.
#pragma once

#include <cstddef>

#include "linkformat/linkinfo.h"

// Prints the LinkInfo structure's lines.
void PrintLinkInfo(const linkformat::LinkInfoView& linkInfo);

// Prints the line "<indent><label>=<text>" for the string that a structure
// names by offset: the Unicode one when its offset is nonzero and past the
// fixed part, else the ANSI one (empty when its offset points into the fixed
// part). `available` is the number of bytes from `base` to the end of the
// buffer; nothing past it is read.
void PrintOffsetString(const char* label, const void* base, unsigned int fixedSize, unsigned int ansiOffset,
                       unsigned int unicodeOffset, const char* indent, std::size_t available);
