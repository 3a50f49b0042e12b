// What writing a jump list's parts learns besides their fields: the findings,
// and what stopped the reading, if anything did.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "inspectfindings.h"
#include "platform/results.h"

struct JumpListError {
    HRESULT result;
    std::string what;  // the structure or field, in words
    ULONGLONG offset;  // where it lies in the file
};

struct JumpListOutcome {
    std::vector<Finding> findings;
    std::optional<JumpListError> error;
    bool damaged = false;  // a part could not be read whole, though reading went on
};
