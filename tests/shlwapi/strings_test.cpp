// Comparison without regard to case, and splitting icon locations.

#include <gtest/gtest.h>

#include <string>

#include "platform/shlwapi.h"
#include "testsupport.h"

namespace {

// Reduces a comparison's result to -1, 0 or 1, as its size carries no meaning here: 7 gives 1 - 0
// = 1, and -7 gives 0 - 1 = -1.
int Sign(int value) { return (value > 0) - (value < 0); }

// `sign` is the expected order of `first` against `second`: -1 when `first` sorts earlier, 0 when
// they are equal but for case.
struct CompareCase {
    const char16_t* first;
    const char16_t* second;
    int sign;
};
void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << '"' << testsupport::U8(c.first) << "\" vs \"" << testsupport::U8(c.second) << '"';
}

class StrCmpIWTest : public testing::TestWithParam<CompareCase> {};

TEST_P(StrCmpIWTest, ComparesFoldedText)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(Sign(StrCmpIW(c.first, c.second)), c.sign);
    // Swapping the arguments must turn the sign around, so a row covers both directions and needs
    // no mirrored twin.
    EXPECT_EQ(Sign(StrCmpIW(c.second, c.first)), -c.sign);
}

// A prefix sorts before the longer text, as Dum does before Dump. The accented, Greek and Cyrillic
// rows show that folding goes beyond ASCII; U+0178 even has its lower case, U+00FF, in another
// block.
INSTANTIATE_TEST_SUITE_P(
    Pairs, StrCmpIWTest,
    testing::Values(CompareCase{u"Dump", u"dump", 0}, CompareCase{u"REMOVEDATABLOCK", u"RemoveDatablock", 0},
                    CompareCase{u"Dum", u"Dump", -1}, CompareCase{u"Dumpx", u"dump", 1},
                    CompareCase{u"", u"", 0}, CompareCase{u"", u"a", -1},
                    // Letters are compared in one case: 'a' comes before 'B', and '[' before 'a'.
                    CompareCase{u"a", u"B", -1}, CompareCase{u"[", u"a", -1},
                    CompareCase{u"\u00C9COLE", u"\u00E9cole", 0}, CompareCase{u"\u0178", u"\u00FF", 0},
                    CompareCase{u"\u0100\u0139\u017D", u"\u0101\u013A\u017E", 0},
                    CompareCase{u"\u0391\u03A9", u"\u03B1\u03C9", 0},
                    CompareCase{u"\u041F\u0420\u0418\u0412\u0415\u0422\u0401", u"\u043F\u0440\u0438\u0432\u0435\u0442\u0451", 0},
                    // The multiplication sign is no letter and has no lower case.
                    CompareCase{u"\u00D7", u"\u00F7", -1}, CompareCase{u"/Force", u"/forcE", 0}));

// Null equals null and sorts below the empty string too, so the two are not interchangeable.
TEST(StrCmpIW, NullSortsFirst)
{
    EXPECT_EQ(StrCmpIW(nullptr, nullptr), 0);
    EXPECT_LT(StrCmpIW(nullptr, u"a"), 0);
    EXPECT_GT(StrCmpIW(u"", nullptr), 0);
}

// `path` is what the buffer must hold after the call, and `index` is what the call must return.
struct IconCase {
    const char16_t* location;
    const char16_t* path;
    int index;
};
void PrintTo(const IconCase& c, std::ostream* os) { *os << '"' << testsupport::U8(c.location) << '"'; }

class PathParseIconLocationTest : public testing::TestWithParam<IconCase> {};

TEST_P(PathParseIconLocationTest, SplitsAtTheLastComma)
{
    const IconCase& c = GetParam();
    // The call cuts the text in place, so it needs a writable copy and not the literal.
    std::u16string buffer = c.location;
    EXPECT_EQ(PathParseIconLocationW(buffer.data()), c.index);
    // The string object keeps its old length after the cut: "x.ico,12abc" still counts 11 units.
    // Going through c_str() compares just the part before the new NUL.
    EXPECT_EQ(std::u16string(buffer.c_str()), std::u16string(c.path));
}

// Blanks and a plus sign may precede the number, and reading stops at the first character that is
// no digit. Without digits the index is 0, yet the comma is still cut off. 2147483648 is one more
// than an int holds and wraps to the lowest int, spelled as a subtraction because its digits alone
// do not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Locations, PathParseIconLocationTest,
    testing::Values(IconCase{u"C:\\Windows\\shell32.dll,5", u"C:\\Windows\\shell32.dll", 5},
                    IconCase{u"icons.dll,-203", u"icons.dll", -203}, IconCase{u"a,b.dll,7", u"a,b.dll", 7},
                    IconCase{u"x.ico", u"x.ico", 0}, IconCase{u"x.ico,  12", u"x.ico", 12},
                    IconCase{u"x.ico,\t+4", u"x.ico", 4}, IconCase{u"x.ico,12abc", u"x.ico", 12},
                    IconCase{u"x.ico,abc", u"x.ico", 0}, IconCase{u"x.ico,", u"x.ico", 0},
                    IconCase{u",3", u"", 3}, IconCase{u"\"C:\\a b\\x.exe\",1", u"\"C:\\a b\\x.exe\"", 1},
                    IconCase{u"x,2147483648", u"x", -2147483647 - 1}, IconCase{u"", u"", 0}));

TEST(PathParseIconLocation, NullIsIndexZero) { EXPECT_EQ(PathParseIconLocationW(nullptr), 0); }

}  // namespace
