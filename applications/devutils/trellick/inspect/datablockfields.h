// The fields of one extra data block by its signature: its name and what its
// view reads, for every block the format documents; the bytes of any other
// block (or of a known one too short for its layout) as data.
#pragma once

#include "linkformat/datablocks.h"
#include "fieldsink.h"

// Writes `name` (Inspect's, from datablocks.def) and the decoded fields of the block. False when a known block
// is damaged inside (its fields up to the damage are written).
bool WriteDataBlockFields(FieldSink& sink, const linkformat::DataBlock& block, const linkformat::BlockContents& contents);
