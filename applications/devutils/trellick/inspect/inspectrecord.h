// One record of Inspect: every field of one file, as JSON on one line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/hostfilestatus.h"
#include "jsonsink.h"
#include "platform/results.h"

struct InspectedFile {
    std::string path;         // as given or found, host bytes; "-" for standard input
    std::vector<BYTE> bytes;  // the file's bytes, when it could be read; released once read through
    ULONGLONG size = 0;       // its size
    HRESULT readResult = S_OK;  // why it could not be read, if it could not
    std::optional<HostFileStatus> fileSystem;  // its status, when it is a file
    std::optional<UINT> codePage;  // of its narrow text, as the options name it; nothing: inferred
};

// Writes the file's record into the sink's record text; false when the file
// is not a link read whole.
bool WriteInspectRecord(JsonSink& sink, InspectedFile& file);
