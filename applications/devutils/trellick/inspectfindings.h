// The findings of an Inspect record: the tricks that make a link show one
// thing and run another, each with a stable code and a sentence that names
// the part of the link that has it.
#pragma once

#include "inspectfacts.h"
#include "linkformat/fieldsink.h"

// Writes `findings`: [{code, detail}...].
void WriteFindings(linkformat::FieldSink& sink, const InspectFacts& facts);
