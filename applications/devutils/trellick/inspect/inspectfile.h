// One file of Inspect, from what the walk found to the text of its record.
#pragma once

#include <optional>

#include "host/hostfolderwalk.h"
#include "jsonsink.h"

// Reads the file (standard input for the named path "-") and writes its record
// into the sink's record text, as a link's or a jump list's; the text stays
// empty for a file of a folder that is neither. A file that cannot be held in
// memory gets a record that says so. Its narrow text is read in `codePage`, or
// in the code page inferred for it. False when the file is reported and is not
// a link or jump list read whole.
bool InspectFile(HostWalkFile& found, JsonSink& sink, std::optional<UINT> codePage);
