// Running "trellick Create" on a link in a temporary folder, and the texts
// that its results print.
#pragma once

#include <string>
#include <vector>

#include "testsupport.h"

namespace createtest {

// trellick Create <link> <options...>
testsupport::RunResult RunCreate(const testsupport::fs::path& link, const std::vector<std::string>& options);

// The process exit status for a 32-bit result.
int ExitFor(int result);

// A path with environment variables of exactly `length` characters.
std::string PathOfLength(size_t length);

// The unparsable-word message.
std::string UnparsableMessage(const std::string& word);

}  // namespace createtest
