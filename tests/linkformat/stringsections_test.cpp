// The string section view: the count, how many characters each policy reads,
// and the value, in ANSI and in UTF-16.
#include <gtest/gtest.h>

#include "linkformat/stringsections.h"
#include "viewbytes.h"

namespace viewtest {
namespace {

using linkformat::StringReadPolicy;
using linkformat::StringSection;

// A case keeps the stored count apart from the number of characters read. The two differ where the
// policy caps the read: a stored 300 gives a readCount of 260 under AsWindows.
struct SectionCase {
    const char* name;
    Bytes bytes;  // two bytes before the section, then the section and whatever follows
    bool unicode;
    StringReadPolicy policy;
    WORD count;
    std::size_t readCount;
    std::u16string value;
};
// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes.
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class Sections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(Sections, ReadAsTheirPolicySays)
{
    const SectionCase& c = GetParam();
    // Each case's section starts at offset 2, so a reader that ignored the offset would take the
    // two zero bytes for an empty section's count.
    std::optional<StringSection> section = linkformat::ReadStringSection(View(c.bytes), 2, c.unicode, c.policy);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->offset, 2u);
    EXPECT_EQ(section->count, c.count);
    EXPECT_EQ(section->readCount, c.readCount);
    // The stored size is in bytes while readCount is in characters. The UTF-16 limit case reads
    // 260 characters, hence 520 bytes.
    EXPECT_EQ(section->stored.size(), c.readCount * (c.unicode ? 2 : 1));
    // The 4 is the two leading bytes plus the two-byte count. For "abc" in ANSI the section ends
    // at 4 + 3 = 7.
    EXPECT_EQ(section->End(), 4 + section->stored.size());
    EXPECT_EQ(section->value, c.value);
    // Comparing addresses, not contents, proves that the stored text is a view into the caller's
    // buffer. That buffer must therefore outlive the section.
    EXPECT_EQ(section->StoredText().bytes.data(), c.bytes.data() + 4);
}

// Longer than the 260 characters that AsWindows reads. The last character read gives way to the
// terminator, so 259 of them reach the value.
const std::string Long300(300, 'a');
const std::u16string Long259(259, u'a');

INSTANTIATE_TEST_SUITE_P(
    StringSections, Sections,
    ::testing::Values(
        SectionCase{"Ansi", Cat({Zeros(2), U16(3), Narrow("abc", false)}), false, StringReadPolicy::Whole, 3, 3, u"abc"},
        SectionCase{"Utf16", Cat({Zeros(2), U16(2), Wide("\xC3\xA9x", false)}), true, StringReadPolicy::Whole, 2, 2,
                    u"\u00E9x"},
        // Read whole, the value keeps a NUL and what follows it.
        SectionCase{"WholeKeepsNul", Cat({Zeros(2), U16(3), Narrow("a"), Narrow("b", false)}), false,
                    StringReadPolicy::Whole, 3, 3, std::u16string(u"a\0b", 3)},
        SectionCase{"WindowsEndsAtNul", Cat({Zeros(2), U16(3), Narrow("a"), Narrow("b", false)}), false,
                    StringReadPolicy::AsWindows, 3, 3, u"a"},
        // Windows reads 260 characters at most, the last of them ending the text.
        SectionCase{"WindowsLimit", Cat({Zeros(2), U16(300), Narrow(Long300, false)}), false,
                    StringReadPolicy::AsWindows, 300, 260, Long259},
        SectionCase{"WindowsLimitUtf16", Cat({Zeros(2), U16(300), Wide(Long300, false)}), true,
                    StringReadPolicy::AsWindows, 300, 260, Long259},
        SectionCase{"WholePastTheLimit", Cat({Zeros(2), U16(300), Narrow(Long300, false)}), false,
                    StringReadPolicy::Whole, 300, 300, std::u16string(300, u'a')},
        SectionCase{"Empty", Cat({Zeros(2), U16(0)}), true, StringReadPolicy::AsWindows, 0, 0, u""},
        // The count is little-endian: 01 01 is 257.
        SectionCase{"CountByteOrder", Cat({Zeros(2), Bytes{0x01, 0x01}, Narrow(std::string(257, 'b'), false)}), false,
                    StringReadPolicy::Whole, 257, 257, std::u16string(257, u'b')}));

TEST(StringSections, NothingWhenTheSectionRunsPastTheEnd)
{
    // The count asks for four characters and three bytes follow it.
    EXPECT_FALSE(linkformat::ReadStringSection(View(Cat({U16(4), Narrow("abc", false)})), 0, false,
                                               StringReadPolicy::Whole));
    // Two UTF-16 units need four bytes. Three follow the count, so half a unit does not pass for a
    // whole one.
    EXPECT_FALSE(linkformat::ReadStringSection(View(Cat({U16(2), Wide("a", false), Bytes{0x62}})), 0, true,
                                               StringReadPolicy::Whole));
    // A single byte cannot hold the two-byte count.
    EXPECT_FALSE(linkformat::ReadStringSection(View(Bytes{0x01}), 0, false, StringReadPolicy::Whole));
    // Read as Windows reads it, a count past the end is no fault while the 260 characters are there.
    const Bytes limited = Cat({U16(0xFFFF), Narrow(std::string(260, 'c'), false)});
    // The buffer is a named variable because the section is used after the call and points into
    // it. The count of 65535 is cut to 260 before the bounds matter, so the section ends at 2 +
    // 260 = 262, the size of the buffer.
    std::optional<StringSection> section =
        linkformat::ReadStringSection(View(limited), 0, false, StringReadPolicy::AsWindows);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->End(), limited.size());
}

TEST(StringSections, KindsInFileOrder)
{
    // Both tables are indexed by the kind of string, so their entries must stay in the order of
    // the enumerators. A new or moved kind has to be changed in each of them.
    EXPECT_EQ(linkformat::StringSectionFlags[linkformat::NameString], DWORD{SLDF_HAS_NAME});
    EXPECT_EQ(linkformat::StringSectionFlags[linkformat::IconLocationString], DWORD{SLDF_HAS_ICONLOCATION});
    // The arguments are read whole, unlike the working directory below, which has the Windows
    // limit.
    EXPECT_EQ(linkformat::WindowsReadPolicy[linkformat::ArgumentsString], StringReadPolicy::Whole);
    EXPECT_EQ(linkformat::WindowsReadPolicy[linkformat::WorkingDirString], StringReadPolicy::AsWindows);
    EXPECT_EQ(linkformat::StringReadCount(0xFFFF, StringReadPolicy::AsWindows), 260u);
}

}  // namespace
}  // namespace viewtest
