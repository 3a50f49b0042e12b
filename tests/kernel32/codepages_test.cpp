// Code page conversions: Windows-1252 as CP_ACP, and UTF-8.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel32.h"
#include "platform/results.h"

namespace {

// Windows-1252 bytes 0x80-0x9F, as the code page defines them; the five bytes
// it leaves undefined stand for the C1 control of the same value.
const char16_t Expected80To9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Converts with an explicit count, so no terminator is added to the result. Empty input cannot be
// used here: the call refuses a count of zero, and the check below would fail.
std::u16string ToWide(UINT codePage, const std::string& narrow)
{
    // Two units for each byte is more than the code pages tested here need, so a failure never
    // comes from lack of room. The extra one keeps the vector from being empty.
    std::vector<WCHAR> out(narrow.size() * 2 + 1);
    int length = MultiByteToWideChar(codePage, 0, narrow.data(), static_cast<int>(narrow.size()), out.data(),
                                     static_cast<int>(out.size()));
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and this
    // function has one to return. After a failed call the length is 0 and the result an empty
    // string.
    EXPECT_GT(length, 0);
    return std::u16string(out.data(), static_cast<size_t>(length));
}

// The last two arguments must stay null for CP_UTF8, which refuses both; RefusesBadArguments
// checks that.
std::string ToNarrow(UINT codePage, const std::u16string& wide, BOOL* usedDefault = nullptr,
                     const char* defaultChar = nullptr)
{
    // Four bytes for each unit is enough: a single unit takes at most three bytes in UTF-8, and a
    // surrogate pair takes four for its two units.
    std::vector<char> out(wide.size() * 4 + 1);
    int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                     static_cast<int>(out.size()), defaultChar, usedDefault);
    EXPECT_GT(length, 0);
    return std::string(out.data(), static_cast<size_t>(length));
}

TEST(AnsiCodePage, EveryByteFrom80To9F)
{
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        std::string narrow(1, static_cast<char>(byte));
        std::u16string wide = ToWide(CP_ACP, narrow);
        // Stops here on a wrong length, because wide[0] is read next.
        ASSERT_EQ(wide.size(), 1u);
        EXPECT_EQ(static_cast<int>(wide[0]), Expected80To9F[byte - 0x80]) << "byte " << byte;
        // Starts as TRUE, so that the check below proves that the call cleared it and did not just
        // leave it alone.
        BOOL usedDefault = TRUE;
        EXPECT_EQ(ToNarrow(CP_ACP, wide, &usedDefault), narrow) << "byte " << byte;
        EXPECT_FALSE(usedDefault);
    }
}

TEST(AnsiCodePage, EveryByteRoundTrips)
{
    std::string all;
    // Starts at 1, which puts each byte at the index one below its value: 0xA0 is at 159. The loop
    // over wide relies on that shift.
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    std::u16string wide = ToWide(CP_ACP, all);
    ASSERT_EQ(wide.size(), all.size());
    // From 0xA0 up, Windows-1252 gives each byte the character of the same value. The bytes 0x80
    // to 0x9F differ and have their own test above.
    for (int byte = 0xA0; byte < 256; ++byte)
        EXPECT_EQ(static_cast<int>(wide[static_cast<size_t>(byte - 1)]), byte);
    EXPECT_EQ(ToNarrow(CP_ACP, wide), all);
}

TEST(AnsiCodePage, CharactersWithoutAByteBecomeTheDefault)
{
    // The emoji is a surrogate pair, two units, but counts as one character: after the b comes one
    // '?' for U+4E2D and one for the pair.
    BOOL usedDefault = FALSE;
    // U+0080 has no byte (0x80 is the euro sign); nor have CJK text and emoji.
    EXPECT_EQ(ToNarrow(CP_ACP, u"a\u0080b\u4E2D\U0001F600c", &usedDefault), "a?b??c");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(ToNarrow(CP_ACP, u"x\u4E2D", &usedDefault, "#"), "x#");
    EXPECT_TRUE(usedDefault);
    EXPECT_EQ(ToNarrow(CP_ACP, std::u16string{u'a', 0xDC00}, &usedDefault), "a?");
    EXPECT_EQ(ToNarrow(CP_ACP, u"\u20AC\u00E9", &usedDefault), "\x80\xE9");
    EXPECT_FALSE(usedDefault);
}

TEST(Utf8, EncodesAndDecodesEveryLength)
{
    // One character for each UTF-8 length: 1, 2, 3 and 4 bytes, ten in all. The last is a
    // surrogate pair, so the wide text has five units.
    const std::u16string wide = u"A\u00E9\u20AC\U0001F600";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(ToNarrow(CP_UTF8, wide), utf8);
    EXPECT_EQ(ToWide(CP_UTF8, utf8), wide);
}

TEST(Utf8, LoneSurrogatesEncodeAsReplacement)
{
    // Each lone surrogate becomes U+FFFD, the bytes EF BF BD, and the high one does not swallow
    // the b after it. The literal is split because b would otherwise be read as another hex digit
    // of \xBD.
    EXPECT_EQ(ToNarrow(CP_UTF8, std::u16string{u'a', 0xD800, u'b', 0xDFFF}), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

struct InvalidUtf8 {
    const char* label;
    std::string bytes;
    std::u16string wide;
};
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// type. With it a failing case shows its label.
void PrintTo(const InvalidUtf8& c, std::ostream* os) { *os << c.label; }
class Utf8Decoding : public ::testing::TestWithParam<InvalidUtf8> {};

TEST_P(Utf8Decoding, ReplacesEachBrokenPart) { EXPECT_EQ(ToWide(CP_UTF8, GetParam().bytes), GetParam().wide); }

// A sequence that starts well and is cut short is one broken part: F0 9F 98 before z gives one
// U+FFFD, and z is kept. A byte that cannot continue what precedes it starts a new part: ED may
// not be followed by A0, so ED A0 80 gives three.
INSTANTIATE_TEST_SUITE_P(
    Invalid, Utf8Decoding,
    ::testing::Values(InvalidUtf8{"a cut sequence at the end", "a\xC3", u"a\uFFFD"},
                      InvalidUtf8{"a cut sequence before ASCII", "\xE2\x82" "A", u"\uFFFDA"},
                      InvalidUtf8{"a lone continuation byte", "\x80x", u"\uFFFDx"},
                      InvalidUtf8{"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      InvalidUtf8{"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      InvalidUtf8{"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      InvalidUtf8{"a cut four-byte form", "\xF0\x9F\x98" "z", u"\uFFFDz"},
                      InvalidUtf8{"bytes that never start a form", "\xFE\xFF", u"\uFFFD\uFFFD"}));

TEST(Conversions, MinusOneIncludesTheTerminator)
{
    // With a count of -1 the input runs to its terminator, which is converted and counted too:
    // "abc" gives 4, and U+00E9 gives two bytes and the terminator, 3. That is why both results
    // can be read as terminated strings.
    WCHAR wide[8];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(std::u16string(wide), u"abc");
    char narrow[8];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9", -1, narrow, 8, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(narrow), "\xC3\xA9");
}

TEST(Conversions, OutputCountZeroAsksForTheSize)
{
    // A null output is accepted only with a count of zero. The emoji's two units, the '!' and the
    // terminator make 4; two euro signs of three bytes each make 6, with no terminator because
    // their count is given.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80!", -1, nullptr, 0), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC\u20AC", 2, nullptr, 0, nullptr, nullptr), 6);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 4);
}

// What fits is written, nothing past the output, and the call fails.
TEST(Conversions, ATooSmallOutputGetsWhatFits)
{
    char narrow[8];
    // The filler shows which places the call wrote to.
    std::fill(std::begin(narrow), std::end(narrow), '#');
    // Clears the error first, so that a value left by an earlier call cannot pass the check.
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abcdef", -1, narrow, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The text and its terminator need seven bytes and four fit, so no terminator is written; the
    // string is therefore built with an explicit length.
    EXPECT_EQ(std::string(narrow, 8), "abcd####");

    // A UTF-8 form is never split.
    std::fill(std::begin(narrow), std::end(narrow), '#');
    // The a leaves two places, and the euro sign needs three bytes, so none of it is written.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a\u20AC", 2, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(narrow, 4), "a###");

    WCHAR wide[4] = {u'#', u'#', u'#', u'#'};
    SetLastError(0);
    // Here the output is counted in WCHARs, not bytes: two of the four needed units fit.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "xyz", -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(wide, 4), u"xy##");
}

// A path longer than a 260-byte record field: the field is filled, no more.
TEST(Conversions, ALongPathFillsAFixedFieldExactly)
{
    std::u16string path = u"C:\\" + std::u16string(400, u'p');
    // The path has 403 characters, well over the field's 260. The 16 bytes behind the field are a
    // guard that must keep its filler.
    std::vector<char> record(260 + 16, '#');
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, record.data(), 260, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(record.data(), 3), "C:\\");
    // The last byte of the field holds text, so a cut path has no terminator, and whoever reads
    // the field has to stop at its size.
    EXPECT_EQ(record[259], 'p');
    EXPECT_EQ(std::string(record.data() + 260, 16), std::string(16, '#'));
}

TEST(Conversions, RefusesBadArguments)
{
    WCHAR wide[4];
    char narrow[4];
    BOOL usedDefault;
    struct Call {
        const char* label;
        int result;
    };
    // The calls run in the order of the list while the array is filled, and the results are
    // compared afterwards. Of the negative input counts only -1 has a meaning, so -2 is refused;
    // an input count of zero is refused too, while an output count of zero asks for the size.
    const Call calls[] = {
        {"an unknown code page", MultiByteToWideChar(42, 0, "a", 1, wide, 4)},
        {"a null input", MultiByteToWideChar(CP_ACP, 0, nullptr, 1, wide, 4)},
        {"an empty input", MultiByteToWideChar(CP_ACP, 0, "a", 0, wide, 4)},
        {"a negative count", MultiByteToWideChar(CP_ACP, 0, "a", -2, wide, 4)},
        {"a negative output count", MultiByteToWideChar(CP_ACP, 0, "a", 1, wide, -1)},
        {"a null output with a count", WideCharToMultiByte(CP_ACP, 0, u"a", 1, nullptr, 4, nullptr, nullptr)},
        {"a default character for UTF-8", WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 4, "?", nullptr)},
        {"a used-default place for UTF-8", WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 4, nullptr, &usedDefault)},
    };
    for (const Call& call : calls)
        EXPECT_EQ(call.result, 0) << call.label;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace

namespace {

// What the platform decodes for sample bytes of each Windows code page beside
// Windows-1252: letters of its script, and the bytes where Windows' own table
// differs from other tables of the same name.
struct CodePageSample {
    const char* label;
    UINT codePage;
    std::string bytes;
    std::u16string text;
};
void PrintTo(const CodePageSample& c, std::ostream* os) { *os << c.label; }
class CodePageDecoding : public ::testing::TestWithParam<CodePageSample> {};

TEST_P(CodePageDecoding, GivesWindowsText)
{
    const CodePageSample& sample = GetParam();
    EXPECT_TRUE(IsValidCodePage(sample.codePage));
    EXPECT_EQ(ToWide(sample.codePage, sample.bytes), sample.text);
    // Asking for the size must give the same number of units as the conversion itself writes.
    EXPECT_EQ(MultiByteToWideChar(sample.codePage, 0, sample.bytes.data(), static_cast<int>(sample.bytes.size()),
                                  nullptr, 0),
              static_cast<int>(sample.text.size()));
}

// The user-defined samples pin the ends of their ranges. In 932 a lead byte has 188 trail bytes,
// so the ten rows F0 to F9 hold 1880 characters and end at U+E757. In 950 a row has 157, so the
// five rows FA to FE hold 785, and 8E 40 goes on at U+E311.
INSTANTIATE_TEST_SUITE_P(
    Samples, CodePageDecoding,
    ::testing::Values(
        CodePageSample{"1250 Czech", 1250, "\x8A\x9A\xE8 \x81", u"\u0160\u0161\u010D \u0081"},
        CodePageSample{"1251 Russian", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2\x98", u"\u041F\u0440\u0438\u0432\u0435\u0442\u0098"},
        CodePageSample{"1252 by number", 1252, "\x80\x81\xE9", u"\u20AC\u0081\u00E9"},
        CodePageSample{"1253 Greek", 1253, "\xC1\xE8\xDE\xED\xE1\xAA", u"\u0391\u03B8\u03AE\u03BD\u03B1\uF8F9"},
        CodePageSample{"1254 Turkish", 1254, "\xD0\xFE\xDD", u"\u011E\u015F\u0130"},
        // Points stay apart from their letter: Windows composes nothing.
        CodePageSample{"1255 Hebrew", 1255, "\xF9\xEC\xE5\xED \xE0\xC8\xD9", u"\u05E9\u05DC\u05D5\u05DD \u05D0\u05B8\uF88D"},
        CodePageSample{"1256 Arabic", 1256, "\xC7\xE1\xDA\xD1\xC8\xED\xC9", u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629"},
        CodePageSample{"1257 Baltic", 1257, "\xC0\xE0\xD0\xA1", u"\u0104\u0105\u0160\uF8FC"},
        CodePageSample{"1258 Vietnamese", 1258, "a\xEC\xD0", u"a\u0301\u0110"},
        CodePageSample{"874 Thai", 874, "\xA1\xD2\x80\x81\xDB", u"\u0E01\u0E32\u20AC\u0081\uF8C1"},
        CodePageSample{"437 OEM US", 437, "\x80\xB0\xE1", u"\u00C7\u2591\u00DF"},
        CodePageSample{"850 OEM Latin 1", 850, "\x9B\xD5", u"\u00F8\u0131"},
        CodePageSample{"866 OEM Cyrillic", 866, "\x8F\xE0\xA8\xFF", u"\u041F\u0440\u0438\u00A0"},
        CodePageSample{"932 Japanese", 932, "\x93\xFA\x96\x7B\xB1\\\x81\x40\x82\xA0\x88\x9F\xEA\xA4",
                       u"\u65E5\u672C\uFF71\\\u3000\u3042\u4E9C\u7199"},
        // Windows' 932 differs from Shift JIS in these.
        CodePageSample{"932 Windows forms", 932, "\x81\x60\x87\x40\xFA\x40\xA0\xFD", u"\uFF5E\u2460\u2170\uF8F0\uF8F1"},
        CodePageSample{"936 Chinese", 936, "\xD6\xD0\xCE\xC4\xB2\xA5\xB7\xC5\xC6\xF7\x80\xA1\xA1\xB0\xA1",
                       u"\u4E2D\u6587\u64AD\u653E\u5668\u20AC\u3000\u554A"},
        CodePageSample{"949 Korean", 949, "\xC7\xD1\xB1\xDB\x81\x41\xA1\xA1\xB0\xA1", u"\uD55C\uAE00\uAC02\u3000\uAC00"},
        CodePageSample{"950 Chinese", 950, "\xA4\xA4\xA4\xE5\xA1\x45\xA1\x40\xA4\x40\xF9\xD5",
                       u"\u4E2D\u6587\u2027\u3000\u4E00\u9F98"},
        // The user-defined areas are private-use characters, row by row.
        CodePageSample{"932 user-defined", 932, "\xF0\x40\xF9\xFC", u"\uE000\uE757"},
        CodePageSample{"936 user-defined", 936, "\xAA\xA1\xF8\xA1\xA1\x40\xA7\xA0", u"\uE000\uE234\uE4C6\uE765"},
        CodePageSample{"950 user-defined", 950, "\xFA\x40\x8E\x40\x81\x40\xC6\xA1\xC8\xFE", u"\uE000\uE311\uEEB8\uF6B1\uF848"}));

// A lead byte that no trail byte follows is the default character (U+30FB in
// 932, '?' in the others); the byte after it is read anew, unless it may trail
// a lead byte, when the undefined pair is one default character.
struct BrokenPair {
    const char* label;
    UINT codePage;
    std::string bytes;
    std::u16string text;
};
void PrintTo(const BrokenPair& c, std::ostream* os) { *os << c.label; }
class DoubleByteDefaults : public ::testing::TestWithParam<BrokenPair> {};

// The same bytes are converted twice: without flags the broken part is replaced, and with
// MB_ERR_INVALID_CHARS the whole call fails.
TEST_P(DoubleByteDefaults, GiveTheDefaultCharacter)
{
    const BrokenPair& pair = GetParam();
    EXPECT_EQ(ToWide(pair.codePage, pair.bytes), pair.text);
    SetLastError(0);
    // Longer than any sample's text, so the failure cannot be one of space.
    WCHAR wide[16];
    EXPECT_EQ(MultiByteToWideChar(pair.codePage, MB_ERR_INVALID_CHARS, pair.bytes.data(),
                                  static_cast<int>(pair.bytes.size()), wide, 16),
              0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

// In 932 a space cannot trail, so 93 20 gives the default and then the space. 40 can trail, so the
// undefined pair 85 40 gives a single default and only the x is left.
INSTANTIATE_TEST_SUITE_P(
    Broken, DoubleByteDefaults,
    ::testing::Values(BrokenPair{"932 lead byte at the end", 932, "a\x93", u"a\u30FB"},
                      BrokenPair{"932 lead byte before a space", 932, "\x93 b", u"\u30FB b"},
                      BrokenPair{"932 undefined pair", 932, "\x85\x40x", u"\u30FBx"},
                      BrokenPair{"936 lead byte at the end", 936, "\xD6\xD0\xD6", u"\u4E2D?"},
                      BrokenPair{"936 lead byte before a digit", 936, "\xD6" "0", u"?0"},
                      BrokenPair{"949 lead byte before a digit", 949, "\xC7" "1", u"?1"},
                      BrokenPair{"950 lead byte at the end", 950, "\xA4", u"?"},
                      BrokenPair{"950 lead byte before a line feed", 950, "\xA4\n", u"?\n"}));

TEST(CodePages, InvalidCharsFlagTakesWhatIsDefined)
{
    WCHAR wide[8];
    // Three bytes give two units: the pair 93 FA is one character, and the a is another.
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x93\xFA" "a", 3, wide, 8), 2);
    EXPECT_EQ(std::u16string(wide, 2), u"\u65E5a");
    // Every byte of a single-byte code page is defined, the C1 stand-ins too.
    EXPECT_EQ(MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, "\x81\x9D", 2, wide, 8), 2);
    EXPECT_EQ(MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, "\x81\x98", 2, wide, 8), 2);
    // UTF-8: a broken sequence fails, a spelled-out U+FFFD does not.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xEF\xBF\xBD", 3, wide, 8), 1);
    SetLastError(0);
    // The valid a before the broken part does not help: the call returns 0, not the count up to
    // the error.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, wide, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePages, KnowsWhichItDecodes)
{
    for (UINT codePage : {1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u, 874u, 932u, 936u, 949u,
                          950u, 437u, 850u, 866u, 65001u})
        EXPECT_TRUE(IsValidCodePage(codePage)) << codePage;
    for (UINT codePage : {0u, 42u, 1200u, 1259u, 20932u})
        EXPECT_FALSE(IsValidCodePage(codePage)) << codePage;
    WCHAR wide[4];
    SetLastError(0);
    // An unknown code page is a bad argument, so the error differs from the one for bytes that
    // cannot be converted.
    EXPECT_EQ(MultiByteToWideChar(1259, 0, "a", 1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
