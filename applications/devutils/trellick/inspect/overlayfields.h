// The bytes after the end of a file's structure: after a link's terminal
// block, or after a custom destinations list's last footer.
#pragma once

#include "fieldsink.h"
#include "linkformat/boundedbytes.h"

// "overlay": {offset, size, head, kind} (head: the first 16 bytes; kind by
// their magic), or null when there are no such bytes.
void WriteOverlay(FieldSink& sink, ULONGLONG offset, const linkformat::BoundedBytes& overlay);
