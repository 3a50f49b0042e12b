// One record of Inspect: every field of one file, as JSON on one line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/hostfilestatus.h"
#include "inspectfindings.h"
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

// A link's bytes held in memory: a file's, or a link that another file
// embeds (offsets count from its first byte).
struct LinkBytes {
    std::vector<BYTE> bytes;  // taken by the shell link object while the record is written
    ULONGLONG size = 0;       // of the file, or of the embedded link
    HRESULT readResult = S_OK;
    std::vector<Finding> findings;  // the record's, once written
    std::optional<UINT> codePage;  // of its narrow text, as the options name it; nothing: inferred
};

// Writes the link's record as an object: every key of a link file's record
// but "path", "path_bytes" and "file_system"; false when it is not a link
// read whole.
bool WriteLinkRecord(FieldSink& sink, LinkBytes& link);

// Writes the file's record, as a link, into the sink's record text; false
// when the file is not a link read whole.
bool WriteInspectRecord(JsonSink& sink, InspectedFile& file);
