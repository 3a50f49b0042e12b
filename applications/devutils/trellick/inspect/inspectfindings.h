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

struct Finding {
    std::u16string detail;  // made with DetailSentence
    std::optional<FieldExtent> field;  // the field that shows it, when it is one field
    bool raised = false;  // an alert though the code's severity is lower
};

struct FindingRule {
    const char* code;
    FindingSeverity severity;
    // Each finding of the code that the facts show, in file order.
    std::vector<Finding> (*find)(const InspectFacts& facts);
};

// Every rule, in the order in which a record lists their findings.
extern const std::span<const FindingRule> FindingRules;

// Writes `findings`: [{code, severity, detail, offset, size}...].
void WriteFindings(FieldSink& sink, const InspectFacts& facts);
