// The record of a jump list file: what the file system says of it, its
// application, the parts of its kind, each embedded link's whole record, its
// findings and what stopped the reading.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "inspectrecord.h"
#include "jsonsink.h"

enum class JumpListKind { AutomaticDestinations, CustomDestinations };

// Whether a folder's file, by its name and first bytes, may be a jump list
// (to be read whole and told by JumpListKindOf).
bool MayBeJumpList(std::string_view path, const BYTE* head, SIZE_T size);

// What the file is taken as. A folder's file is a jump list by its content:
// a compound file whose root holds a DestList or an entry's stream, or a
// file named *.customDestinations-ms with a version 2 header. A file named on
// the command line is an automatic one however damaged when it starts with
// the compound file signature or is named *.automaticDestinations-ms.
std::optional<JumpListKind> JumpListKindOf(std::string_view path, const std::vector<BYTE>& bytes, bool named);

// Writes the file's record into the sink's record text; false when the jump
// list could not be read whole.
bool WriteJumpListRecord(JsonSink& sink, InspectedFile& file, JumpListKind kind);
