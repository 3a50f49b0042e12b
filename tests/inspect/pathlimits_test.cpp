// What no path of the file system may be: the signs of a shown target that
// is not the one that runs.

#include "pathlimits.h"
#include "testsupport.h"

namespace {

struct CharacterCase {
    std::string name;
    std::u16string path;
    bool forbidden;
};
void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }

class PathCharacters : public testing::TestWithParam<CharacterCase> {};

TEST_P(PathCharacters, NoPathMayHold) { EXPECT_EQ(HoldsCharacterNoPathMayHold(GetParam().path), GetParam().forbidden); }

INSTANTIATE_TEST_SUITE_P(Inspect, PathCharacters,
                         testing::Values(CharacterCase{"Plain", u"C:\\Program Files (x86)\\a b\\x.exe", false},
                                         CharacterCase{"LongPrefix", u"\\\\?\\C:\\x.exe", false},
                                         CharacterCase{"Quote", u"C:\\x.exe\" /c calc", true},
                                         CharacterCase{"LessThan", u"C:\\<x>.exe", true},
                                         CharacterCase{"Bar", u"C:\\x.exe|y", true},
                                         CharacterCase{"Question", u"C:\\x?.exe", true},
                                         CharacterCase{"Star", u"C:\\*.exe", true},
                                         CharacterCase{"LineFeed", u"C:\\x.exe\n", true},
                                         CharacterCase{"Delete", u"C:\\x\x7F.exe", true},
                                         CharacterCase{"C1Control", u"C:\\x\x85.exe", true},
                                         CharacterCase{"RightToLeftOverride", u"C:\\x\u202Egpj.exe", true},
                                         CharacterCase{"RightToLeftIsolate", u"C:\\x\u2067.exe", true},
                                         CharacterCase{"PopDirectionalIsolate", u"C:\\x\u2069.exe", true},
                                         CharacterCase{"NonAsciiLetters", u"C:\\\u00C9t\u00E9\\\u4E2D.exe", false}),
                         testsupport::CaseName());

TEST(InspectPathLimits, PathOf259AndNameOf255AreTheLongest)
{
    EXPECT_FALSE(IsPathTooLong(std::u16string(259, u'a')));
    EXPECT_TRUE(IsPathTooLong(std::u16string(260, u'a')));
    EXPECT_FALSE(IsNameTooLong(std::u16string(255, u'a')));
    EXPECT_TRUE(IsNameTooLong(std::u16string(256, u'a')));
}

}  // namespace
