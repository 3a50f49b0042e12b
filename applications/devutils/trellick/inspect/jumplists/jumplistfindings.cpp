#include "jumplistfindings.h"

#include "text/unicode.h"

namespace {

constexpr JumpListFindingCode Codes[] = {
    {JumpListCode::EntryWithoutStream, "entry-without-stream", FindingSeverity::Warning},
    {JumpListCode::StreamWithoutEntry, "stream-without-entry", FindingSeverity::Warning},
    {JumpListCode::EntryCountMismatch, "entry-count-mismatch", FindingSeverity::Warning},
    {JumpListCode::DuplicateEntryNumber, "duplicate-entry-number", FindingSeverity::Warning},
    {JumpListCode::UnknownDestListVersion, "unknown-dest-list-version", FindingSeverity::Warning},
    {JumpListCode::UnmeasurableEntry, "unmeasurable-entry", FindingSeverity::Warning},
    {JumpListCode::MalformedStorage, "malformed-storage", FindingSeverity::Warning},
    {JumpListCode::RecoveredLink, "recovered-link", FindingSeverity::Info},
};

}  // namespace

const std::span<const JumpListFindingCode> JumpListFindingCodes = Codes;

Finding JumpListFinding(JumpListCode code, std::string detail)
{
    const JumpListFindingCode& row = Codes[static_cast<std::size_t>(code)];
    return {row.name, row.severity, Utf16FromUtf8(detail), std::nullopt};
}

void AddEmbeddedFindings(std::vector<Finding>& to, const std::vector<Finding>& link, const std::string& where)
{
    for (const Finding& finding : link)
        to.push_back({finding.code, finding.severity, Utf16FromUtf8(where + ": ") + finding.detail, finding.field});
}
