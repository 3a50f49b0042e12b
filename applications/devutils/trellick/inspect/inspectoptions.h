// Inspect's options, before its paths: `--format jsonl|timeline|bodyfile|csv`,
// `--codepage N|auto`, `--jobs N`, and `--` to end them.
#pragma once

#include <optional>

#include "platform/types.h"
#include "recordformats.h"

struct InspectOptions {
    OutputFormat format = OutputFormat::Jsonl;
    std::optional<UINT> codePage;  // of the links' narrow text; nothing: inferred for each link
    unsigned int jobs = 0;  // 0: one for each processor online
    unsigned int firstPath = 0;  // the index of the first path among the words
};

// Reads the options from the front of `words` (each as `--name value` or
// `--name=value`); false for an unknown option, a missing value or one the
// option does not take.
bool ReadInspectOptions(unsigned int count, WCHAR** words, InspectOptions& options);
