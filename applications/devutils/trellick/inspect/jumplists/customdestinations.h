// The parts of a custom destinations jump list's record: its version, its
// categories with each entry's link, and the bytes after the last footer.
#pragma once

#include <vector>

#include "fieldsink.h"
#include "jumplistoutcome.h"
#include "platform/types.h"

// Whether the bytes begin with a custom destinations header (version 2).
bool HasCustomDestinationsHeader(const BYTE* head, SIZE_T size);

// Writes "version", "categories" and "overlay".
void WriteCustomDestinations(FieldSink& sink, const std::vector<BYTE>& bytes, JumpListOutcome& outcome);
