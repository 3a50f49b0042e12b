// wcstol and wcstoul: the C rules over UTF-16 for the platform's 32-bit long.

#include <gtest/gtest.h>

#include <string>

#include "platform/msvcrt.h"

namespace {

// Feeds rows of text and base to wcstol and wcstoul and checks both the number and how far the
// parser read. The two functions share this row type but have separate fixtures and tables,
// because they saturate at different limits and treat a minus sign differently. The remaining
// tests cover the optional end pointer and wcslen.
struct ParseCase {
    std::u16string text;
    int base;
    // Wide enough for both -2147483648 and 4294967295, so one field serves the signed and the
    // unsigned table.
    long long value;  // the exact value returned
    // Counted from the start of the text, so leading white space and the sign are included: "
    // 42xyz" ends at 4. It is 0 when no number was found.
    size_t end;       // characters consumed
};
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << "\"";
    // Control characters are written as hex escapes, a tab as \x9, to keep the failure line
    // readable. The narrowing of other units suits the ASCII text used in the tables.
    for (char16_t unit : c.text)
        if (unit < 0x20)
            *os << "\\x" << std::hex << static_cast<unsigned>(unit) << std::dec;
        else
            *os << static_cast<char>(unit);
    *os << "\" base " << c.base;
}

class SignedParse : public ::testing::TestWithParam<ParseCase> {};
class UnsignedParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SignedParse, GivesValueAndEnd)
{
    const ParseCase& c = GetParam();
    WCHAR* end = nullptr;
    long value = wcstol(c.text.c_str(), &end, c.base);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(static_cast<size_t>(end - c.text.c_str()), c.end);
}

TEST_P(UnsignedParse, GivesValueAndEnd)
{
    const ParseCase& c = GetParam();
    WCHAR* end = nullptr;
    unsigned long value = wcstoul(c.text.c_str(), &end, c.base);
    EXPECT_EQ(static_cast<long long>(value), c.value);
    EXPECT_EQ(static_cast<size_t>(end - c.text.c_str()), c.end);
}

// With base 0, "09" is octal and stops at the 9, giving 0 and end 1. "0x" without a hex digit
// after it consumes just the zero, and a lone sign consumes nothing, not even the blanks before
// it. A number out of range saturates, yet its digits are still consumed, 20 of them in the
// longest positive row. "1012" in base 2 reads 101, which is 5.
INSTANTIATE_TEST_SUITE_P(
    Wcstol, SignedParse,
    ::testing::Values(ParseCase{u"0", 0, 0, 1}, ParseCase{u"  42xyz", 0, 42, 4}, ParseCase{u"\t\n-17", 0, -17, 5},
                      ParseCase{u"\r7", 0, 7, 2}, ParseCase{u"\v\f7", 0, 7, 3}, ParseCase{u"\r\n-7", 0, -7, 4},
                      ParseCase{u"+17", 0, 17, 3}, ParseCase{u"0x1A", 0, 26, 4}, ParseCase{u"0X1a", 0, 26, 4},
                      ParseCase{u"010", 0, 8, 3}, ParseCase{u"09", 0, 0, 1}, ParseCase{u"-010", 0, -8, 4},
                      ParseCase{u"0x", 0, 0, 1}, ParseCase{u"0xg", 0, 0, 1}, ParseCase{u"abc", 0, 0, 0},
                      ParseCase{u"  -", 0, 0, 0}, ParseCase{u" +x", 0, 0, 0}, ParseCase{u"", 0, 0, 0},
                      ParseCase{u"2147483647", 0, 0x7FFFFFFF, 10}, ParseCase{u"2147483648", 0, 0x7FFFFFFF, 10},
                      ParseCase{u"99999999999999999999", 0, 0x7FFFFFFF, 20},
                      ParseCase{u"0xFFFFFFFF", 0, 0x7FFFFFFF, 10},
                      ParseCase{u"-2147483648", 0, -2147483648LL, 11},
                      ParseCase{u"-2147483649", 0, -2147483648LL, 11},
                      ParseCase{u"-99999999999999999999", 0, -2147483648LL, 21}, ParseCase{u"ff", 16, 255, 2},
                      ParseCase{u"0xff", 16, 255, 4}, ParseCase{u"0x1f", 10, 0, 1}, ParseCase{u"z", 36, 35, 1},
                      ParseCase{u"1012", 2, 5, 3}, ParseCase{u"12", 1, 0, 0}, ParseCase{u"12", 37, 0, 0}));

// "-1" is negated in 32 bits and gives 0xFFFFFFFF. In "-4294967296" the magnitude is already out
// of range, so the result saturates at 0xFFFFFFFF instead of wrapping to 0.
INSTANTIATE_TEST_SUITE_P(
    Wcstoul, UnsignedParse,
    ::testing::Values(ParseCase{u"4294967295", 0, 0xFFFFFFFF, 10}, ParseCase{u"4294967296", 0, 0xFFFFFFFF, 10},
                      ParseCase{u"0xFFFFFFFF", 0, 0xFFFFFFFF, 10}, ParseCase{u"0x100000000", 0, 0xFFFFFFFF, 11},
                      ParseCase{u"2147483648", 0, 0x80000000, 10}, ParseCase{u"-1", 0, 0xFFFFFFFF, 2},
                      ParseCase{u"-2", 0, 0xFFFFFFFE, 2}, ParseCase{u"-4294967296", 0, 0xFFFFFFFF, 11},
                      ParseCase{u" 0777", 0, 0777, 5}, ParseCase{u"\r0x10", 0, 16, 5},
                      ParseCase{u"\f\v-1", 0, 0xFFFFFFFF, 4}, ParseCase{u"0xA0000009", 0, 0xA0000009, 10},
                      ParseCase{u"x", 0, 0, 0}, ParseCase{u"-", 0, 0, 0}));

TEST(NumberParsing, AcceptsANullEndPlace)
{
    EXPECT_EQ(wcstol(u"12", nullptr, 0), 12);
    EXPECT_EQ(wcstoul(u"12", nullptr, 0), 12u);
}

TEST(WideStrings, LengthCountsCodeUnitsToTheTerminator)
{
    EXPECT_EQ(wcslen(u""), 0u);
    EXPECT_EQ(wcslen(u"abc"), 3u);
    // A character above U+FFFF is stored as a surrogate pair, hence two units.
    EXPECT_EQ(wcslen(u"\U0001F600"), 2u);
    const WCHAR embedded[] = {u'a', 0, u'b', 0};
    EXPECT_EQ(wcslen(embedded), 1u);
}

}  // namespace
