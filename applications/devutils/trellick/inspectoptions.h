// The options of Inspect, which come before its paths.
#pragma once

#include <optional>

#include "platform/types.h"
#include "recordformats.h"

struct InspectOptions {
    OutputFormat format = OutputFormat::Jsonl;
};

// Reads the options at the start of `args`: "--format VALUE"; "--" ends
// them, as does the first word that is no option ("-" is standard input, a
// path). The index of the first path, or nothing for an unknown option, an
// unknown value or a missing one.
std::optional<unsigned int> ReadInspectOptions(unsigned int count, WCHAR** args, InspectOptions& options);
