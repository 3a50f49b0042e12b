// The `target` of an Inspect record: what the shell link object reports as
// the path and the arguments, and every source in the file that names a target.
#pragma once

#include "inspectfacts.h"
#include "inspectrecord.h"
#include "fieldsink.h"
#include "linkformat/linkfile.h"
#include "linkformat/linklayout.h"

// Room for the longest path Windows works with (and then some).
inline constexpr DWORD MaxTargetPathChars = 32 * 1024 + 1;
// The longest arguments a link holds: a 16-bit count, and the terminator.
inline constexpr DWORD MaxArgumentChars = linkformat::LinkMaxCount + 1;

// This thread's buffer of MaxArgumentChars characters (the larger limit) for
// the shell's answers, which are copied out before the next call: one of the
// limit's size for every answer would cost a large allocation a link.
WCHAR* ShellAnswerBuffer();

// Loads the object from the file's bytes and the sections read from them
// (unless the file's sections are damaged) and writes {path, shown,
// arguments, sources}; records GetPath's path in `facts`, and `shown`: what Explorer
// shows, the environment block's Unicode text when EXP_SZ is set and it names
// something, else GetPath's. The object takes the bytes, so
// that the file is held once: neither `bytes` nor the sections' views of them
// are to be read after.
void WriteTarget(FieldSink& sink, std::vector<BYTE>& bytes, const linkformat::LinkFileSections& sections,
                 InspectFacts& facts);
