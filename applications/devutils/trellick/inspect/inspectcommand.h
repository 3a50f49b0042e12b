// The verb Inspect: every field of each link named or found, as JSON Lines.
#pragma once

#include "platform/types.h"

// Reads the options, then writes one record for each path (a link file, a
// folder walked for links, or "-" for standard input). 0 when every reported
// file was read whole as a link, else 1; the usage text and 87 without a
// path, the error line and 87 for an option it does not know.
int InspectCommand(unsigned int count, WCHAR** words);
