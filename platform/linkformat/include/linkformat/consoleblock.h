// The console block (NT_CONSOLE_PROPS, 204 bytes): the window, buffer, font,
// editing modes and colour table of a console program's window.
#pragma once

#include "linkformat/fieldsink.h"

// False, with nothing written, when the block is shorter than its layout.
bool WriteConsoleFields(FieldSink& sink, const BoundedBytes& block);
