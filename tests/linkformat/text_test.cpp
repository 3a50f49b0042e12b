// Text in a link file: UTF-16 units and Windows-1252 bytes, each read up to its
// NUL, a limit or the end of what holds it.
#include <gtest/gtest.h>

#include "linkformat/text.h"
#include "viewbytes.h"

namespace viewtest {
namespace {

using linkformat::TextAt;
using linkformat::TextEncoding;

// One byte sequence is read in two ways: up to its NUL, which must be there, and up to three
// characters, which needs no NUL.
struct TextCase {
    const char* name;
    Bytes bytes;
    TextEncoding encoding;
    std::u16string terminated;  // u"<none>": no NUL before the end
    std::u16string upTo3;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextCases, DecodeFromTheirBytes)
{
    const TextCase& c = GetParam();
    const TextAt text{View(c.bytes), c.encoding};
    std::optional<std::u16string> terminated = text.Terminated();
    // The marker keeps a missing NUL apart from a text that is present but empty; both would
    // otherwise compare as an empty string.
    EXPECT_EQ(terminated.value_or(u"<none>"), c.terminated);
    // The limit of three cuts "abcd" to "abc". Shorter texts stop earlier, at their NUL or at the
    // end of the bytes.
    EXPECT_EQ(text.UpTo(3), c.upTo3);
    // End and Terminated must agree: a text has an end exactly when its NUL was found.
    EXPECT_EQ(text.End().has_value(), terminated.has_value());
}

// In UTF-16 a zero byte ends nothing unless the whole unit is zero: 00 41 is the unit 0x4100, and
// the 00 00 after it is the NUL.
INSTANTIATE_TEST_SUITE_P(
    Text, TextCases,
    ::testing::Values(
        TextCase{"Utf16", Wide("abcd"), TextEncoding::Utf16, u"abcd", u"abc"},
        // A unit whose bytes would swap on a big-endian read.
        TextCase{"Utf16HighByte", Bytes{0x3A, 0x26, 0x00, 0x00}, TextEncoding::Utf16, u"\u263A", u"\u263A"},
        TextCase{"Utf16Unterminated", Wide("ab", false), TextEncoding::Utf16, u"<none>", u"ab"},
        TextCase{"Utf16OddByteLeft", Cat({Wide("ab", false), Bytes{0x00}}), TextEncoding::Utf16, u"<none>", u"ab"},
        TextCase{"Utf16NulHalfOfAUnit", Bytes{0x00, 0x41, 0x00, 0x00}, TextEncoding::Utf16, u"\u4100", u"\u4100"},
        TextCase{"Ansi", Narrow("abcd"), TextEncoding::Ansi, u"abcd", u"abc"},
        TextCase{"AnsiCodePage", Bytes{0x80, 0x9F, 0xE9, 0x00}, TextEncoding::Ansi, u"\u20AC\u0178\u00E9",
                 u"\u20AC\u0178\u00E9"},
        TextCase{"AnsiUnterminated", Narrow("ab", false), TextEncoding::Ansi, u"<none>", u"ab"},
        TextCase{"Empty", Bytes{}, TextEncoding::Ansi, u"<none>", u""}));

TEST(Text, UnitsAndWholeDecoding)
{
    const Bytes bytes = Wide("xy", false);
    const TextAt text{View(bytes), TextEncoding::Utf16};
    // Unit counts in characters, not bytes: unit 1 lies in bytes 2 and 3 of the four.
    EXPECT_EQ(text.Unit(1), u'y');
    EXPECT_FALSE(text.Unit(2));
    // Doubling SIZE_MAX to get a byte offset wraps to SIZE_MAX - 1, and adding a unit's two bytes
    // wraps to 0, which would pass a plain bounds check.
    EXPECT_FALSE(text.Unit(SIZE_MAX));
    // Whole decoding keeps the NUL and drops the odd fifth byte. The expected string gives its
    // length, since a bare literal would stop at the NUL.
    EXPECT_EQ(linkformat::DecodeUtf16(View(Cat({Wide("a"), Bytes{0x62}}))), std::u16string(u"a\0", 2));
    EXPECT_EQ(linkformat::DecodeAnsi(View(Bytes{0x41, 0x00, 0x8C})), std::u16string(u"A\0\u0152", 3));
    // An offset equal to the size gives an empty text rather than a read past the end.
    EXPECT_EQ(linkformat::TextIn(View(bytes), 4, TextEncoding::Utf16).bytes.size(), 0u);
}

}  // namespace
}  // namespace viewtest
