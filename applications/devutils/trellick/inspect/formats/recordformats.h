// The output formats of Inspect. JSON Lines are the records as they are
// written; the others are made from each record's JSON text: one event a
// time for timeline tools, The Sleuth Kit's bodyfile, or CSV rows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class OutputFormat { Jsonl, Timeline, Bodyfile, Csv };

// The format that a --format value names ("jsonl", "timeline", "bodyfile",
// "csv"), or nothing.
std::optional<OutputFormat> OutputFormatNamed(std::u16string_view name);

// What comes before the first record: CSV's header line; nothing for the others.
void AppendFormatHeader(OutputFormat format, std::string& out);

// Appends the lines of one record (its JSON text, without the line break) in
// the format. False, with nothing appended, when the text is no JSON object.
bool AppendFormattedRecord(OutputFormat format, std::string_view recordJson, std::string& out);
