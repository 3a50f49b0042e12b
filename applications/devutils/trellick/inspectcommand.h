// The verb Inspect: every field of each link named or found, as JSON Lines.
#pragma once

#include "platform/types.h"

// Reads the options, then writes one record for each path (a link file, a
// folder walked for links, or "-" for standard input) in the format that they
// name. 0 when every reported file was read whole as a link, else 1; for a
// command-line error the error line (or, without a path, the usage) and 87.
int InspectCommand(unsigned int count, WCHAR** args);
