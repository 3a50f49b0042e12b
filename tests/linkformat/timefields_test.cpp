// A FILETIME as UTC text: the Gregorian calendar from 1601-01-01, and no text
// for 0 or for a time without a four-digit year.
#include <gtest/gtest.h>

#include "linkformat/timefields.h"
#include "testsupport.h"

namespace {

struct TimeCase {
    const char* name;
    ULONGLONG ticks;
    const char* utc;  // null: no text
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class FileTimeText : public testing::TestWithParam<TimeCase> {};

TEST_P(FileTimeText, IsTheCivilDateAndTime)
{
    const std::optional<linkformat::TimeText> text = linkformat::FileTimeUtcText(GetParam().ticks);
    if (GetParam().utc)
        EXPECT_EQ(text ? text->View() : "<none>", GetParam().utc);
    else
        EXPECT_FALSE(text) << text->View();
}

INSTANTIATE_TEST_SUITE_P(
    Times, FileTimeText,
    testing::Values(TimeCase{"Zero", 0, nullptr}, TimeCase{"FirstTick", 1, "1601-01-01T00:00:00.0000001Z"},
                    TimeCase{"Sample", 130937319817640604ull, "2015-12-04T19:46:21.7640604Z"},
                    // 1900 is no leap year, 2000 is one (divisible by 400).
                    TimeCase{"AfterFebruary1900", 94405824000000000ull, "1900-03-01T00:00:00.0000000Z"},
                    TimeCase{"LeapDay2000", 125962560000000000ull, "2000-02-29T00:00:00.0000000Z"},
                    TimeCase{"AfterTheLeapDay2000", 125963856000000000ull, "2000-03-01T12:00:00.0000000Z"},
                    TimeCase{"LastDayOf2000", 126227807990000000ull, "2000-12-31T23:59:59.0000000Z"},
                    // The last day of a leap year, of a century and of a 400-year cycle.
                    TimeCase{"LastDayOf1604", 1262303990000000ull, "1604-12-31T23:59:59.0000000Z"},
                    TimeCase{"LastDayOf1700", 31556304000000000ull, "1700-12-31T12:00:00.0000000Z"},
                    TimeCase{"FirstDayOf2001", 126227808000000000ull, "2001-01-01T00:00:00.0000000Z"},
                    TimeCase{"LastTickOf9999", 2650467743999999999ull, "9999-12-31T23:59:59.9999999Z"},
                    TimeCase{"Year10000", 2650467744000000000ull, nullptr},
                    TimeCase{"Year10018", 2656148544000000000ull, nullptr},
                    TimeCase{"Largest", 0xFFFFFFFFFFFFFFFFull, nullptr}),
    testsupport::CaseName());

}  // namespace
