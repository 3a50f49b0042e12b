// The parts of an automatic destinations jump list's record: its storage,
// its DestList with each entry and the link of the entry's stream, and the
// link streams that no entry names.
#pragma once

#include <string>
#include <vector>

#include "fieldsink.h"
#include "jumplistoutcome.h"
#include "platform/types.h"

// A stream's name is an entry number's: lower-case hexadecimal without
// leading zeros, at most eight digits.
bool IsEntryStreamName(std::u16string_view name);

// Whether the bytes are a compound file whose root holds a DestList stream
// or a stream named like an entry number.
bool IsAutomaticDestinations(const std::vector<BYTE>& bytes);

// Writes "storage", "dest_list" and "streams_without_entry" (null for what
// could not be read).
void WriteAutomaticDestinations(FieldSink& sink, const std::vector<BYTE>& bytes, JumpListOutcome& outcome);
