// The `target` of an Inspect record: what the shell link object reports as
// the path and the arguments, and every source in the file that names a target.
#pragma once

#include "inspectfacts.h"
#include "inspectrecord.h"
#include "linkformat/fieldsink.h"

// Room for the longest path Windows works with (and then some).
inline constexpr DWORD MaxTargetPathChars = 32 * 1024 + 1;

// Loads the object (unless the file is damaged) and writes {path, arguments,
// sources}; records GetPath's path in `facts`. The object keeps a copy of what
// it loads: so that a file over 16 MiB is held once at a time, its bytes are
// released first and the object reads the file itself (standard input aside,
// which it reads from the bytes, as it does any smaller file).
void WriteTarget(linkformat::FieldSink& sink, InspectedFile& file, InspectFacts& facts);
