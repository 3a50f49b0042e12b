// The findings of an Inspect record: the tricks that make a link show one
// thing and run another, each with a stable code and a sentence that names
// the part of the link that has it. Each finding is one row of a table: its
// code, its severity and the rule that looks for it in the facts of a link.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "inspectfacts.h"
#include "fieldsink.h"

enum class FindingSeverity { Warning, Alert };

struct FindingRule {
    const char* code;
    FindingSeverity severity;
    // The detail of each finding of the code that the facts show, in file order.
    std::vector<std::string> (*find)(const InspectFacts& facts);
};

// Every rule, in the order in which a record lists their findings.
extern const std::span<const FindingRule> FindingRules;

// One finding of a record, as its rule or the jump list's reader made it.
struct Finding {
    const char* code;
    FindingSeverity severity;
    std::string detail;
};

// The findings that the rules see in the facts, in the table's order.
std::vector<Finding> FindingsOf(const InspectFacts& facts);

// Writes one finding: {code, detail}.
void WriteFinding(FieldSink& sink, const Finding& finding);

// Writes `findings`: [{code, detail}...].
void WriteFindings(FieldSink& sink, const std::vector<Finding>& findings);
