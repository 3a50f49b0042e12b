// The findings of a jump list's record: its own (the storage, the DestList
// and its streams, the custom categories), and those of each link it embeds,
// said again with the entry that holds the link.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "inspectfindings.h"

enum class JumpListCode {
    EntryWithoutStream,
    StreamWithoutEntry,
    EntryCountMismatch,
    DuplicateEntryNumber,
    UnknownDestListVersion,
    UnmeasurableEntry,
    MalformedStorage,
    RecoveredLink,
};

struct JumpListFindingCode {
    JumpListCode code;
    const char* name;
    FindingSeverity severity;
};

// Every code of a jump list's own findings.
extern const std::span<const JumpListFindingCode> JumpListFindingCodes;

Finding JumpListFinding(JumpListCode code, std::string detail);

// Each of an embedded link's findings, its detail led by where the link is
// ("DestList entry 3 (stream 3)").
void AddEmbeddedFindings(std::vector<Finding>& to, const std::vector<Finding>& link, const std::string& where);
