// What the bytes after a link's terminal block are: a file of a known kind by
// its magic, or the text of a script.
#pragma once

#include "linkformat/boundedbytes.h"

// "PE", "ZIP", "CAB", "LNK" or "OLE" by the bytes' magic; nullptr for any other.
const char* OverlayKind(const linkformat::BoundedBytes& overlay);

// Text (printable ASCII, tab, line feed and carriage return in its first
// 4 KiB) whose first word, after white space, opens a script: "@echo", "#!",
// "<script", "<hta:", "<job", "<package", "rem", "echo", "set", "dim",
// "powershell", "cmd", "start", "call" or "function", in any case.
bool IsScriptText(const linkformat::BoundedBytes& overlay);
