// lstrcmpiA, lstrcpynW and the last error.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/kernel32.h"

namespace {

// Reduces a result to -1, 0 or 1, as the tests fix only the sign of a comparison and not its size.
int Sign(int value) { return (value > 0) - (value < 0); }

struct CompareCase {
    const char* first;
    const char* second;
    int sign;
};
// Streaming a null char pointer is undefined, so the null cases need a word to stand in for them.
void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << (c.first ? c.first : "null") << " vs " << (c.second ? c.second : "null");
}
class CaseInsensitiveCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CaseInsensitiveCompare, GivesTheOrder)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(Sign(lstrcmpiA(c.first, c.second)), c.sign);
    // Swapping the arguments must turn the sign round, so each row checks both directions.
    EXPECT_EQ(Sign(lstrcmpiA(c.second, c.first)), -c.sign);
}

// The signs [ and { lie 0x20 apart, as do × and ÷, just like the two cases of a letter, so folding
// by that distance alone would wrongly make them equal. Ÿ and ÿ (0x9F and 0xFF) are further apart
// but must match. A null string sorts before an empty one.
INSTANTIATE_TEST_SUITE_P(
    Windows1252, CaseInsensitiveCompare,
    ::testing::Values(CompareCase{"WORKINGDIR", "workingdir", 0}, CompareCase{"Sz_Link", "SZ_LINK", 0},
                      CompareCase{"", "", 0}, CompareCase{"abc", "abd", -1}, CompareCase{"ab", "abc", -1},
                      CompareCase{"HAS_ARGS", "HAS_ARG", 1}, CompareCase{"\xC9T\xC9", "\xE9t\xE9", 0},  // ÉTÉ été
                      CompareCase{"\xDE", "\xFE", 0},                                                   // Þ þ
                      CompareCase{"\xD7", "\xF7", -1},  // × and ÷ are no letters
                      CompareCase{"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", 0},                           // ŠŒŽŸ šœžÿ
                      CompareCase{"[", "{", -1}, CompareCase{nullptr, nullptr, 0}, CompareCase{nullptr, "", -1}));

TEST(CopyWithLimit, CopiesAtMostCapacityLessOneAndTerminates)
{
    struct Case {
        int capacity;
        std::u16string expected;
    };
    // The capacity counts the terminator: 4 leaves room for abc, and 5 is the first that holds all
    // four letters.
    const Case cases[] = {{1, u""}, {2, u"a"}, {4, u"abc"}, {5, u"abcd"}, {6, u"abcd"}, {8, u"abcd"}};
    for (const Case& c : cases) {
        WCHAR buffer[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
        EXPECT_EQ(lstrcpynW(buffer, u"abcd", c.capacity), buffer);
        EXPECT_EQ(std::u16string(buffer), c.expected) << c.capacity;
        // The place after the terminator must keep its mark. The condition holds the index inside
        // the eight units; the longest copy here looks at index 5.
        if (c.expected.size() + 1 < 8) {
            EXPECT_EQ(buffer[c.expected.size() + 1], u'#') << "wrote past the copy, capacity " << c.capacity;
        }
    }
}

TEST(CopyWithLimit, CapacityZeroWritesNothing)
{
    WCHAR buffer[2] = {u'#', u'#'};
    // Even the terminator is left out, so after a capacity of 0 the buffer need not hold a valid
    // string; the buffer is still returned.
    EXPECT_EQ(lstrcpynW(buffer, u"abc", 0), buffer);
    EXPECT_EQ(buffer[0], u'#');
}

TEST(LastError, BelongsToTheThread)
{
    SetLastError(87);
    // Starts at 1 so that the 0 expected below must come from the new thread, which begins with no
    // error and does not inherit the 87.
    DWORD seenByOther = 1;
    std::thread other([&] {
        seenByOther = GetLastError();
        SetLastError(5);
    });
    // The join has to come before the checks: it makes the other thread's write to seenByOther
    // visible here, and its SetLastError(5) is then done and must not have changed this thread's
    // 87.
    other.join();
    EXPECT_EQ(seenByOther, 0u);
    EXPECT_EQ(GetLastError(), 87u);
}

}  // namespace
