// The bounded reader: each value is put together from its little-endian bytes,
// and a read that does not fit gives nothing.
#include <gtest/gtest.h>

#include <optional>

#include "viewbytes.h"

namespace viewtest {
namespace {

// Each byte is its own offset plus one, so a value read from here shows which offsets it was built
// from and in which order.
const Bytes Counting = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                        0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};

TEST(BoundedBytes, ValuesAreLittleEndianWhateverTheMachine)
{
    const linkformat::BoundedBytes bytes = View(Counting);
    EXPECT_EQ(bytes.Byte(3), BYTE{0x04});
    EXPECT_EQ(bytes.U16(1), WORD{0x0302});
    EXPECT_EQ(bytes.U32(1), DWORD{0x05040302});
    EXPECT_EQ(bytes.I32(0), INT{0x04030201});
    EXPECT_EQ(bytes.U64(8), ULONGLONG{0x100F0E0D0C0B0A09});
    const FILETIME time = *bytes.FileTime(0);
    EXPECT_EQ(time.dwLowDateTime, 0x04030201u);
    EXPECT_EQ(time.dwHighDateTime, 0x08070605u);
    const GUID guid = *bytes.Guid(0);
    EXPECT_EQ(guid.Data1, 0x04030201u);
    EXPECT_EQ(guid.Data2, 0x0605);
    EXPECT_EQ(guid.Data3, 0x0807);
    EXPECT_EQ(guid.Data4[0], 0x09);
    EXPECT_EQ(guid.Data4[7], 0x10);
    const Bytes negative = {0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(View(negative).I32(0), -2);
}

// The flags say which widths still fit at `offset` in the 16 counting bytes: at 12 a U32 ends
// exactly at 16, while a U64 would need 20.
struct FitCase {
    const char* name;
    std::size_t offset;
    bool u16, u32, u64, guid;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class ReadsThatFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ReadsThatFit, GiveNothingPastTheEnd)
{
    const FitCase& c = GetParam();
    const linkformat::BoundedBytes bytes = View(Counting);
    EXPECT_EQ(bytes.U16(c.offset).has_value(), c.u16);
    EXPECT_EQ(bytes.U32(c.offset).has_value(), c.u32);
    EXPECT_EQ(bytes.U64(c.offset).has_value(), c.u64);
    EXPECT_EQ(bytes.Guid(c.offset).has_value(), c.guid);
}

// In FarPast the sum of offset and size wraps: SIZE_MAX - 1 plus 2 is 0, so a bounds check that
// adds them would let the read through.
INSTANTIATE_TEST_SUITE_P(
    Reads, ReadsThatFit,
    ::testing::Values(FitCase{"GuidEndsAtTheEnd", 0, true, true, true, true},
                      FitCase{"OneByteOverForAGuid", 1, true, true, true, false},
                      FitCase{"U64EndsAtTheEnd", 8, true, true, true, false},
                      FitCase{"U32EndsAtTheEnd", 12, true, true, false, false},
                      FitCase{"U16EndsAtTheEnd", 14, true, false, false, false},
                      FitCase{"LastByte", 15, false, false, false, false}, FitCase{"AtTheEnd", 16, false, false, false, false},
                      FitCase{"FarPast", SIZE_MAX - 1, false, false, false, false}));

TEST(BoundedBytes, PartsAndTextStayInside)
{
    const linkformat::BoundedBytes bytes = View(Counting);
    EXPECT_EQ(bytes.Part(4, 12)->size(), 12u);
    EXPECT_FALSE(bytes.Part(4, 13));
    EXPECT_FALSE(bytes.Part(17, 0));
    EXPECT_FALSE(bytes.Part(1, SIZE_MAX));
    EXPECT_TRUE(bytes.From(16).empty());
    EXPECT_EQ(bytes.From(15).size(), 1u);

    const Bytes text = Cat({Narrow("ab"), Wide("c"), Narrow("d", false)});
    std::optional<linkformat::TerminatedBytes> narrow = View(text).Narrow(0);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->text.size(), 2u);
    EXPECT_EQ(narrow->next, 3u);
    std::optional<linkformat::TerminatedBytes> wide = View(text).Wide(3);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->text.size(), 2u);
    EXPECT_EQ(wide->next, 7u);
    // No NUL before the end: nothing, however much text there is.
    EXPECT_FALSE(View(text).Narrow(7));
    EXPECT_FALSE(View(text).Wide(6));
}

}  // namespace
}  // namespace viewtest
