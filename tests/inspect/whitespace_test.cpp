// Arguments padded so that the Properties dialog hides their rest: which runs
// of white space count, and where the visible text starts.

#include <optional>

#include "testsupport.h"
#include "whitespace.h"

namespace {

// Feeds FindPadding argument strings built from counted UTF-16 units and compares the result with
// the pair each row expects. Rows come in twos around each limit: 16 blanks at the front are
// reported and 15 are not, 32 after visible text are reported and 31 are not. An empty optional in
// a row means that no padding may be reported.
std::u16string Repeat(char16_t unit, std::size_t count) { return std::u16string(count, unit); }

struct PaddingCase {
    std::string name;
    std::u16string arguments;
    std::optional<std::pair<std::size_t, std::size_t>> found;  // the run's length and the visible start
};
// Has to stay in the namespace of PaddingCase, since GoogleTest finds it by argument-dependent
// lookup; a failure then shows the row's name.
void PrintTo(const PaddingCase& c, std::ostream* os) { *os << c.name; }

class ArgumentPadding : public testing::TestWithParam<PaddingCase> {};

TEST_P(ArgumentPadding, FindsTheRunThatHidesTheRest)
{
    const std::optional<Padding> padding = FindPadding(GetParam().arguments);
    // Stops the test on a mismatch, so that the reads of `found` below never touch an empty
    // optional.
    ASSERT_EQ(padding.has_value(), GetParam().found.has_value());
    if (padding) {
        EXPECT_EQ(padding->length, GetParam().found->first);
        EXPECT_EQ(padding->visibleStart, GetParam().found->second);
    }
}

// The zero-width space neither ends the run nor counts in its length, but it moves the visible
// start: 15 + 15 gives length 30, and 31 units precede the next character.
const std::u16string SplitRun = Repeat(u' ', 15) + u"\u200B" + Repeat(u' ', 15);

// RunsInsideSplitByZeroWidthSpace has length 3 * 15 = 45 and starts at 1 + 45 + 2 = 48. In
// VisibleTextFromIndex260 only 10 units count, yet the late start alone gets it reported.
// ShortRunsInside shows that runs parted by visible text are not added up: 15 and 20 each stay
// below 32. With white space alone, the visible start equals the text's length.
INSTANTIATE_TEST_SUITE_P(
    Inspect, ArgumentPadding,
    testing::Values(
        PaddingCase{"SixteenLeadingBlanks", Repeat(u' ', 16) + u"x", std::pair<std::size_t, std::size_t>{16, 16}},
        PaddingCase{"FifteenLeadingBlanks", Repeat(u' ', 15) + u"x", std::nullopt},
        PaddingCase{"LeadingNoBreakSpaces", Repeat(0x00A0, 200) + u"/c calc", std::pair<std::size_t, std::size_t>{200, 200}},
        PaddingCase{"LeadingIdeographicSpaces", Repeat(0x3000, 200) + u"x", std::pair<std::size_t, std::size_t>{200, 200}},
        PaddingCase{"EveryKindOfWhiteSpace",
                    u"\t\n\v\f\r \u00A0\u1680\u2000\u2005\u200A\u202F\u205F\u3000\u2001\u2002x",
                    std::pair<std::size_t, std::size_t>{16, 16}},
        PaddingCase{"LeadingRunSplitByZeroWidthSpace", SplitRun + u"x", std::pair<std::size_t, std::size_t>{30, 31}},
        PaddingCase{"LeadingRunSplitByEveryZeroWidthCharacter",
                    Repeat(u' ', 4) + u"\u200B" + Repeat(u' ', 4) + u"\u200C" + Repeat(u' ', 4) + u"\u200D\u2060" +
                        Repeat(u' ', 3) + u"\uFEFF " + u"x",
                    std::pair<std::size_t, std::size_t>{16, 21}},
        PaddingCase{"VisibleTextFromIndex260", Repeat(u' ', 10) + Repeat(0x200B, 250) + u"x",
                    std::pair<std::size_t, std::size_t>{10, 260}},
        PaddingCase{"VisibleTextFromIndex259", Repeat(u' ', 10) + Repeat(0x200B, 249) + u"x", std::nullopt},
        PaddingCase{"OnlyWhiteSpace", Repeat(u' ', 300), std::pair<std::size_t, std::size_t>{300, 300}},
        PaddingCase{"ThirtyTwoBlanksInside", u"/c" + Repeat(u' ', 32) + u"evil", std::pair<std::size_t, std::size_t>{32, 34}},
        PaddingCase{"ThirtyOneBlanksInside", u"/c" + Repeat(u' ', 31) + u"evil", std::nullopt},
        PaddingCase{"RunsInsideSplitByZeroWidthSpace", u"a" + SplitRun + u"\u200B" + Repeat(u' ', 15) + u"b",
                    std::pair<std::size_t, std::size_t>{45, 48}},
        PaddingCase{"ShortRunsInside", u"a" + Repeat(u' ', 15) + u"b" + Repeat(u'\t', 20) + u"c", std::nullopt},
        PaddingCase{"NoArguments", u"", std::nullopt},
        PaddingCase{"OtherInvisibleCharactersAreNoWhiteSpace", Repeat(0x200E, 40) + u"x", std::nullopt}),
    testsupport::CaseName());

}  // namespace
