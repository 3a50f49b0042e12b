// The lines that each format makes of one parsed record.
#pragma once

#include <string>

#include "recordfields.h"

void AppendTimelineEvents(const recordfields::Value& record, std::string& out);
void AppendBodyfileLines(const recordfields::Value& record, std::string& out);
void AppendCsvHeader(std::string& out);
void AppendCsvRows(const recordfields::Value& record, std::string& out);
