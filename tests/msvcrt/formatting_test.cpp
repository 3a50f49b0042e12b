// The wide format rules, checked through vswprintf_s: conversions the system
// prints with, flags, width, precision, sizes, and text in both encodings.

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <algorithm>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "platform/msvcrt.h"

namespace {

// Compares the output of vswprintf_s with fixed expected text and checks how it treats a buffer
// that is too small. The table's cases each hold a closure that calls the variadic helper below,
// which prints into a local buffer and returns the text as a string. The FormatBuffer tests call
// vswprintf_s through lambdas of their own instead, because they need to choose the capacity and
// look at the buffer afterwards. A negative result becomes the text <cut>, so a case that fails to
// print shows up as a mismatch.
std::u16string Format(const WCHAR* format, ...)
{
    // The longest expected text in the table is 903 units, the 900-character argument with its
    // brackets and x, so no case should reach the end of this buffer.
    WCHAR buffer[1024];
    va_list args;
    va_start(args, format);
    int written = vswprintf_s(buffer, 1024, format, args);
    // This stands before the early return so that both ways out have ended the argument list.
    va_end(args);
    if (written < 0)
        return u"<cut>";
    // The returned count leaves out the terminator. Comparing it with the length found in the
    // buffer catches a wrong count as well as a NUL written too early.
    EXPECT_EQ(std::char_traits<char16_t>::length(buffer), static_cast<size_t>(written));
    return std::u16string(buffer);
}

// The arguments differ in number and type from case to case, so a case keeps a closure rather than
// a format and its values. Temporaries passed through c_str() inside a closure live until its
// Format call has returned.
struct FormatCase {
    const char* label;
    std::function<std::u16string()> produce;  // runs in the test, not while the table is built
    std::u16string expected;
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

class FormatTable : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTable, GivesTheRuntimesText) { EXPECT_EQ(GetParam().produce(), GetParam().expected); }

// Eight bytes without a terminator, as a fixed record field holds them.
const char unterminated[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'X'};
// The ninth unit, X, marks an overrun: a precision of 8 must give abcdefgh, and reading one unit
// too many would add the X. There is no terminator, so a case may use this array only with a
// precision that stays inside it.
const WCHAR wideUnterminated[9] = {u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'X'};

// Some cases reach similar text by different rules. With %#.8x the precision counts digits only,
// so 0x1a becomes 0000001a and then gains 0x; with %#010x the width counts the prefix too, which
// leaves eight digits. %08.3d of 7 makes 007 and fills with five spaces, as a precision cancels
// the zero flag. %hd of 0x18000 keeps the low 16 bits, 0x8000, which is -32768. A null string
// prints as (null) and still obeys the precision, so %.2hs gives (n. Without a name generator the
// tests are numbered, and the labels appear through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Conversions, FormatTable,
    ::testing::Values(
        // Alternate hex: no prefix for zero, digits padded to the precision.
        FormatCase{"%#.8x of 0x1a", [] { return Format(u"%#.8x", 0x1a); }, u"0x0000001a"},
        FormatCase{"%#.8x of 0", [] { return Format(u"%#.8x", 0); }, u"00000000"},
        FormatCase{"%#.4x of 0", [] { return Format(u"%#.4x", 0); }, u"0000"},
        FormatCase{"%#.4x of 0x20", [] { return Format(u"%#.4x", 0x20); }, u"0x0020"},
        FormatCase{"%#.2x of 0xff", [] { return Format(u"%#.2x", 0xff); }, u"0xff"},
        FormatCase{"%#x of 0", [] { return Format(u"%#x", 0); }, u"0"},
        FormatCase{"%#x of 0xA0000001", [] { return Format(u"%#x", 0xA0000001u); }, u"0xa0000001"},
        FormatCase{"%#X of 0xbeef", [] { return Format(u"%#X", 0xbeef); }, u"0XBEEF"},
        FormatCase{"%#010x zero-fills after the prefix", [] { return Format(u"%#010x", 0x1a); }, u"0x0000001a"},
        FormatCase{"%.2X", [] { return Format(u"%.2X", 0x1f); }, u"1F"},
        FormatCase{"%.2X of 0", [] { return Format(u"%.2X", 0); }, u"00"},
        FormatCase{"%.8X of an HRESULT", [] { return Format(u"%.8X", 0x80070057u); }, u"80070057"},
        FormatCase{"%.8X of 0", [] { return Format(u"%.8X", 0); }, u"00000000"},
        FormatCase{"%x", [] { return Format(u"%x", 0xabcdef); }, u"abcdef"},
        FormatCase{"%X of -1", [] { return Format(u"%X", -1); }, u"FFFFFFFF"},
        FormatCase{"%o", [] { return Format(u"%o", 8); }, u"10"},
        FormatCase{"%#o", [] { return Format(u"%#o", 8); }, u"010"},
        FormatCase{"%#o of 0", [] { return Format(u"%#o", 0); }, u"0"},
        // Decimal.
        FormatCase{"%u", [] { return Format(u"%u", 788u); }, u"788"},
        FormatCase{"%u of 0", [] { return Format(u"%u", 0u); }, u"0"},
        FormatCase{"%u of 0xFFFFFFFF", [] { return Format(u"%u", 0xFFFFFFFFu); }, u"4294967295"},
        FormatCase{"%d", [] { return Format(u"%d", 87); }, u"87"},
        FormatCase{"%d of 0", [] { return Format(u"%d", 0); }, u"0"},
        FormatCase{"%d of the most negative int", [] { return Format(u"%d", INT32_MIN); }, u"-2147483648"},
        FormatCase{"%i", [] { return Format(u"%i", -5); }, u"-5"},
        FormatCase{"%+d", [] { return Format(u"%+d", 5); }, u"+5"},
        FormatCase{"% d", [] { return Format(u"% d", 5); }, u" 5"},
        FormatCase{"%5d", [] { return Format(u"%5d", -42); }, u"  -42"},
        FormatCase{"%-5d|", [] { return Format(u"%-5d|", 42); }, u"42   |"},
        FormatCase{"%05d", [] { return Format(u"%05d", -42); }, u"-0042"},
        FormatCase{"%-05d ignores the zero", [] { return Format(u"%-05d|", 42); }, u"42   |"},
        FormatCase{"%08.3d: precision turns zero-fill off", [] { return Format(u"%08.3d", 7); }, u"     007"},
        FormatCase{"%.0d of 0 prints nothing", [] { return Format(u"[%.0d]", 0); }, u"[]"},
        FormatCase{"%*d", [] { return Format(u"%*d", 4, 7); }, u"   7"},
        FormatCase{"%*d with a negative width", [] { return Format(u"%*d|", -4, 7); }, u"7   |"},
        FormatCase{"%.*d", [] { return Format(u"%.*d", 3, 7); }, u"007"},
        FormatCase{"%.*d with a negative precision", [] { return Format(u"%.*d", -1, 7); }, u"7"},
        // Sizes: l is 32 bits as on the platform; ll and I64 are 64.
        FormatCase{"%ld", [] { return Format(u"%ld", -1); }, u"-1"},
        FormatCase{"%lx", [] { return Format(u"%lx", 0xFFFFFFFFu); }, u"ffffffff"},
        FormatCase{"%lld", [] { return Format(u"%lld", -9000000000LL); }, u"-9000000000"},
        FormatCase{"%llx", [] { return Format(u"%llx", 0x123456789ABCULL); }, u"123456789abc"},
        FormatCase{"%I64u", [] { return Format(u"%I64u", 18446744073709551615ULL); }, u"18446744073709551615"},
        FormatCase{"%I64X", [] { return Format(u"%I64X", 0xFEDCBA9876543210ULL); }, u"FEDCBA9876543210"},
        FormatCase{"%I32d", [] { return Format(u"%I32d", -3); }, u"-3"},
        FormatCase{"%hd truncates to 16 bits", [] { return Format(u"%hd", 0x18000); }, u"-32768"},
        FormatCase{"%hx", [] { return Format(u"%hx", 0x12345); }, u"2345"},
        FormatCase{"%hhu", [] { return Format(u"%hhu", 0x1FF); }, u"255"},
        // Sizes and pointers are as wide as the machine's.
        FormatCase{"%zu", [] { return Format(u"%zu", SIZE_MAX); },
                   sizeof(size_t) == 8 ? u"18446744073709551615" : u"4294967295"},
        // Strings: %s and %ls wide, %hs narrow; precision counts stored characters.
        FormatCase{"%hs", [] { return Format(u"%hs", "Flags"); }, u"Flags"},
        FormatCase{"%ls", [] { return Format(u"%ls", u"C:\\dir"); }, u"C:\\dir"},
        FormatCase{"%s is wide", [] { return Format(u"%s", u"wide"); }, u"wide"},
        FormatCase{"%S is narrow", [] { return Format(u"%S", "narrow"); }, u"narrow"},
        FormatCase{"%hs of null", [] { return Format(u"%hs", static_cast<const char*>(nullptr)); }, u"(null)"},
        FormatCase{"%ls of null", [] { return Format(u"%ls", static_cast<const WCHAR*>(nullptr)); }, u"(null)"},
        FormatCase{"%.3hs", [] { return Format(u"%.3hs", "abcdef"); }, u"abc"},
        FormatCase{"%.3hs of a shorter text", [] { return Format(u"%.3hs", "ab"); }, u"ab"},
        FormatCase{"%.8hs of an unterminated field", [] { return Format(u"%.8hs", unterminated); }, u"ABCDEFGH"},
        FormatCase{"%.256hs stops at the terminator", [] { return Format(u"%.256hs", "short"); }, u"short"},
        FormatCase{"%.*hs", [] { return Format(u"%.*hs", 4, "abcdef"); }, u"abcd"},
        FormatCase{"%.*hs of 0", [] { return Format(u"[%.*hs]", 0, "abc"); }, u"[]"},
        FormatCase{"%.*ls", [] { return Format(u"%.*ls", 8, wideUnterminated); }, u"abcdefgh"},
        FormatCase{"%.*ls stops at the terminator", [] { return Format(u"%.*ls", 100, u"ab"); }, u"ab"},
        FormatCase{"%.260ls", [] { return Format(u"%.260ls", u"path"); }, u"path"},
        FormatCase{"%8hs", [] { return Format(u"%8hs", "abc"); }, u"     abc"},
        FormatCase{"%-8ls|", [] { return Format(u"%-8ls|", u"abc"); }, u"abc     |"},
        FormatCase{"%.2hs of null", [] { return Format(u"%.2hs", static_cast<const char*>(nullptr)); }, u"(n"},
        // Characters.
        FormatCase{"%c is wide", [] { return Format(u"%c", u'\u20AC'); }, u"\u20AC"},
        FormatCase{"%lc", [] { return Format(u"%lc", u'\u00E9'); }, u"\u00E9"},
        FormatCase{"%hc is Windows-1252", [] { return Format(u"%hc", '\x80'); }, u"\u20AC"},
        FormatCase{"%C is narrow", [] { return Format(u"%C", 'A'); }, u"A"},
        FormatCase{"%3c", [] { return Format(u"%3c", u'x'); }, u"  x"},
        // Narrow text is Windows-1252.
        FormatCase{"%hs of 0x80-0x9F",
                   [] { return Format(u"%hs", "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                                  "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F"); },
                   u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D"
                   u"\u008F\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D"
                   u"\u017E\u0178"},
        FormatCase{"%hs of Latin-1 bytes", [] { return Format(u"%hs", "\xA0\xE9\xFF"); }, u"\u00A0\u00E9\u00FF"},
        // The rest.
        FormatCase{"%%", [] { return Format(u"100%%"); }, u"100%"},
        FormatCase{"an unknown conversion stands as written", [] { return Format(u"%q|%d", 5); }, u"%q|5"},
        FormatCase{"a format that ends in a directive", [] { return Format(u"abc%-"); }, u"abc%-"},
        FormatCase{"%p", [] { return Format(u"%p", reinterpret_cast<void*>(0x1234)); },
                   sizeof(void*) == 8 ? u"0000000000001234" : u"00001234"},
        FormatCase{"%.2f", [] { return Format(u"%.2f", 3.14159); }, u"3.14"},
        FormatCase{"a line of the dump", [] { return Format(u"%hs%hs=%#.8x\n", " ", "Size", 0x314); }, u" Size=0x00000314\n"},
        FormatCase{"the error line", [] { return Format(u"Error 0x%.8X %s\n", 0x80070057u, u"The parameter is incorrect."); },
                   u"Error 0x80070057 The parameter is incorrect.\n"},
        // Text passes in runs: literal text, arguments, digits and padding keep
        // their order and their units wherever a run ends, however long it is.
        FormatCase{"long literals around a conversion",
                   [] { return Format((std::u16string(400, u'a') + u"%d" + std::u16string(400, u'b')).c_str(), 42); },
                   std::u16string(400, u'a') + u"42" + std::u16string(400, u'b')},
        FormatCase{"a long argument between literals",
                   [] { return Format(u"[%ls]%hs", std::u16string(900, u'\u00E9').c_str(), "x"); },
                   u"[" + std::u16string(900, u'\u00E9') + u"]x"},
        FormatCase{"a long narrow argument, decoded across its runs, cut by the precision",
                   [] {
                       // The text is longer than the 201 characters the precision allows, so the
                       // precision ends the output and not the terminator.
                       std::string text(300, 'n');
                       // In Windows-1252 0x80 is U+20AC, 0x93 is U+201C and 0x9F is U+0178. The
                       // first two sit side by side at 127 and 128, with 70 plain letters at 129
                       // to 198 between them and the pair at 199 and 200.
                       text[127] = '\x80', text[128] = '\x93', text[199] = '\x9F', text[200] = 'z';
                       // A precision of 201 takes the indexes 0 to 200, so the z is the last
                       // character printed and the n after it must not appear.
                       return Format(u"%.201hs|", text.c_str());
                   },
                   std::u16string(127, u'n') + u"\u20AC\u201C" + std::u16string(70, u'n') + u"\u0178z|"},
        FormatCase{"padding wider than a run", [] { return Format(u"%70d|%-70hs|", 7, "ab"); },
                   std::u16string(69, u' ') + u"7|ab" + std::u16string(68, u' ') + u"|"},
        FormatCase{"zeros of a precision wider than a run", [] { return Format(u"%#.100x", 0x1a); },
                   u"0x" + std::u16string(98, u'0') + u"1a"}));

// The buffer takes the text run by run: text that fits exactly, and text that
// overflows in the middle of a later run, which leaves an empty string.
TEST(FormatBuffer, TextThatFillsItInSeveralRunsFitsExactly)
{
    WCHAR buffer[8];
    auto format = [&](SIZE_T capacity, const WCHAR* text, ...) {
        // Refilling before each call means that a zero found in buffer[0] was written by that call
        // and is not left from an earlier one.
        std::fill(std::begin(buffer), std::end(buffer), u'x');
        va_list args;
        va_start(args, text);
        int written = vswprintf_s(buffer, capacity, text, args);
        va_end(args);
        return written;
    };
    // The three pieces ab, xy and cd make six characters, and the terminator takes the seventh
    // place.
    EXPECT_EQ(format(7, u"ab%hscd", "xy"), 6);
    EXPECT_EQ(std::u16string(buffer), u"abxycd");
    // One place less: the six characters would fit, but not their terminator, so the call fails in
    // the last literal.
    EXPECT_EQ(format(6, u"ab%hscd", "xy"), -1);
    EXPECT_EQ(buffer[0], 0);
    // Here ab and xy alone use up the four places, so the text no longer fits before cd is
    // reached.
    EXPECT_EQ(format(4, u"ab%hscd", "xy"), -1);
    EXPECT_EQ(buffer[0], 0);
}

// The calls share one buffer that is filled only once, so each check relies on what the calls
// before it left there.
TEST(FormatBuffer, TextThatDoesNotFitLeavesAnEmptyString)
{
    WCHAR buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    auto format = [&](SIZE_T capacity, const WCHAR* text, ...) {
        va_list args;
        va_start(args, text);
        int written = vswprintf_s(buffer, capacity, text, args);
        va_end(args);
        return written;
    };
    EXPECT_EQ(format(4, u"%hs", "abcd"), -1);  // four characters and a terminator need 5
    EXPECT_EQ(buffer[0], 0);
    // Index 4 is the first unit past the stated capacity and must keep its filler. The check has
    // to come before the next call, whose capacity of 5 puts the terminator in this place.
    EXPECT_EQ(buffer[4], u'x');
    EXPECT_EQ(format(5, u"%hs", "abcd"), 4);
    EXPECT_EQ(std::u16string(buffer), u"abcd");
    EXPECT_EQ(format(8, u"%2000000000d", 1), -1);  // a huge width stops at the buffer
    // The buffer held abcd before this call, so the zero shows that the failed call emptied it.
    EXPECT_EQ(buffer[0], 0);
    // With a capacity of 0 there is no room even for a terminator, so only the result is checked.
    EXPECT_EQ(format(0, u"abc"), -1);
}

}  // namespace
