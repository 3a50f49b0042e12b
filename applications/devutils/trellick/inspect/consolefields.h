// The fields of the console block (NT_CONSOLE_PROPS): the window, buffer,
// font, editing modes and colour table of a console program's window.
#pragma once

#include "linkformat/datablocks.h"
#include "fieldsink.h"

void WriteConsoleFields(FieldSink& sink, const linkformat::ConsoleBlock& console);
