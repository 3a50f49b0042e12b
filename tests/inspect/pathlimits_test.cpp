// What no path of the file system may be: the signs of a shown target that
// is not the one that runs.

#include "pathlimits.h"
#include "textrulecase.h"

namespace {

using inspecttest::TextRuleCase;
using inspecttest::TextRuleTest;

// An empty subclass gives these cases a suite name of their own, while the parameter type comes
// from TextRuleTest.
class PathCharacters : public TextRuleTest {};

TEST_P(PathCharacters, NoPathMayHold) { EXPECT_EQ(HoldsCharacterNoPathMayHold(GetParam().text), GetParam().holds); }

INSTANTIATE_TEST_SUITE_P(Inspect, PathCharacters,
                         testing::Values(TextRuleCase{"Plain", u"C:\\Program Files (x86)\\a b\\x.exe", false},
                                         TextRuleCase{"LongPrefix", u"\\\\?\\C:\\x.exe", false},
                                         TextRuleCase{"Quote", u"C:\\x.exe\" /c calc", true},
                                         TextRuleCase{"LessThan", u"C:\\<x>.exe", true},
                                         TextRuleCase{"Bar", u"C:\\x.exe|y", true},
                                         TextRuleCase{"Question", u"C:\\x?.exe", true},
                                         TextRuleCase{"Star", u"C:\\*.exe", true},
                                         TextRuleCase{"LineFeed", u"C:\\x.exe\n", true},
                                         TextRuleCase{"Delete", u"C:\\x\x7F.exe", true},
                                         TextRuleCase{"C1Control", u"C:\\x\x85.exe", true},
                                         TextRuleCase{"RightToLeftOverride", u"C:\\x\u202Egpj.exe", true},
                                         TextRuleCase{"RightToLeftIsolate", u"C:\\x\u2067.exe", true},
                                         TextRuleCase{"PopDirectionalIsolate", u"C:\\x\u2069.exe", true},
                                         TextRuleCase{"NonAsciiLetters", u"C:\\\u00C9t\u00E9\\\u4E2D.exe", false}),
                         testsupport::CaseName());

// Checks both sides of each limit, so a shift by one in either direction fails. Windows' MAX_PATH
// of 260 counts the terminating null, which leaves 259 characters; a single name may have 255.
TEST(InspectPathLimits, PathOf259AndNameOf255AreTheLongest)
{
    EXPECT_FALSE(IsPathTooLong(std::u16string(259, u'a')));
    EXPECT_TRUE(IsPathTooLong(std::u16string(260, u'a')));
    EXPECT_FALSE(IsNameTooLong(std::u16string(255, u'a')));
    EXPECT_TRUE(IsNameTooLong(std::u16string(256, u'a')));
}

}  // namespace
