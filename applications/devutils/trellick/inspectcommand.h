// The verb Inspect: every field of each link named or found, as JSON Lines.
#pragma once

#include "platform/types.h"

// Writes one record for each path (a link file, a folder walked for links, or
// "-" for standard input). 0 when every reported file was read whole as a
// link, else 1.
int InspectCommand(unsigned int count, WCHAR** paths);
