// The `target` of an Inspect record: what the shell link object reports as
// the path and the arguments, and every source in the file that names a target.
#pragma once

#include <vector>

#include "inspectfacts.h"
#include "linkformat/fieldsink.h"

// Room for the longest path Windows works with (and then some).
inline constexpr DWORD MaxTargetPathChars = 32 * 1024 + 1;

// Loads the object from the file's bytes (unless the file is damaged) and
// writes {path, arguments, sources}; records GetPath's path in `facts`.
void WriteTarget(linkformat::FieldSink& sink, const std::vector<BYTE>& bytes, InspectFacts& facts);
