// The findings of an Inspect record: the tricks that make a link show one
// thing and run another, each with a stable code, a severity, a sentence that
// names the part of the link that has it and where that part lies. Each
// finding is one row of a table: its code, its severity and the rule that
// looks for it in the facts of a link.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "inspectfacts.h"
#include "fieldsink.h"

enum class FindingSeverity { Info, Warning, Alert };

// What a rule finds: a sentence and the field that shows it.
struct RuleFinding {
    std::u16string detail;  // made with DetailSentence
    std::optional<FieldExtent> field;  // the field that shows it, when it is one field
    bool raised = false;  // an alert though the code's severity is lower
};

struct FindingRule {
    const char* code;
    FindingSeverity severity;
    // Each finding of the code that the facts show, in file order.
    std::vector<RuleFinding> (*find)(const InspectFacts& facts);
};

// Every rule, in the order in which a record lists their findings.
extern const std::span<const FindingRule> FindingRules;

// One finding of a record, as its rule or the jump list's reader made it.
struct Finding {
    const char* code;
    FindingSeverity severity;
    std::u16string detail;
    std::optional<FieldExtent> field;  // the field that shows it, when it is one field
};

// The findings that the rules see in the facts, in the table's order.
std::vector<Finding> FindingsOf(const InspectFacts& facts);

// Writes one finding: {code, severity, detail, offset, size}.
void WriteFinding(FieldSink& sink, const Finding& finding);

// Writes `findings`: [{code, severity, detail, offset, size}...].
void WriteFindings(FieldSink& sink, const std::vector<Finding>& findings);
