// A row of the tables that try a finding's rule on one text: the rule holds
// for the text or not.
#pragma once

#include <ostream>
#include <string>

#include "testsupport.h"

namespace inspecttest {

struct TextRuleCase {
    std::string name;
    std::u16string text;
    bool holds;
};
inline void PrintTo(const TextRuleCase& c, std::ostream* os) { *os << c.name; }

using TextRuleTest = testing::TestWithParam<TextRuleCase>;

}  // namespace inspecttest
