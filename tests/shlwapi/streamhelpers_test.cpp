// Whole-buffer reads and writes over a stream, and rewinding it.

#include <cstring>

#include "filestreams.h"

namespace {

using namespace filestreams;
using testsupport::Bytes;
using testsupport::TempDir;

// One read of `size` bytes starting at `offset`, and the result it must give. The file under test
// holds eight bytes, so success needs offset + size to be at most 8.
struct ReadCase {
    const char* name;
    LONGLONG offset;
    ULONG size;
    HRESULT result;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class StreamReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(StreamReadTest, ReadsExactlyTheSizeOrFails)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    Ref<IStream> stream;
    // The offset places the stream before the read, so Tail starts at 6 and its two bytes end
    // exactly at 8.
    StreamOver(dir, Bytes{1, 2, 3, 4, 5, 6, 7, 8}, stream, c.offset);
    // The largest case asks for 9 bytes. A new case above 16 needs a larger buffer too.
    BYTE buffer[16] = {};
    EXPECT_EQ(IStream_Read(stream.get(), buffer, c.size), c.result);
}

// A read that gets a part of its bytes counts as failed: OneByteShort finds 8 of 9. Asking for
// nothing succeeds even at the end, where asking for one byte fails.
INSTANTIATE_TEST_SUITE_P(Sizes, StreamReadTest,
                         testing::Values(ReadCase{"Whole", 0, 8, S_OK}, ReadCase{"Tail", 6, 2, S_OK},
                                         ReadCase{"NothingAtTheEnd", 8, 0, S_OK},
                                         ReadCase{"OneByteShort", 0, 9, HandleEof},
                                         ReadCase{"AtTheEnd", 8, 1, HandleEof},
                                         ReadCase{"PastTheEnd", 20, 4, HandleEof}),
                         CaseName());

TEST(StreamRead, ReadErrorsPassThrough)
{
    TempDir dir;
    testsupport::WriteBytes(dir / "file", Bytes{1, 2, 3, 4});
    Ref<IStream> stream;
    // The mode has no STGM_CREATE, so the file has to be written first.
    ASSERT_EQ(OpenStream(dir / "file", STGM_WRITE | STGM_SHARE_DENY_NONE, stream), S_OK);
    BYTE buffer[4];
    // Reading a descriptor opened for writing only is a bad handle, not an end of file.
    EXPECT_EQ(IStream_Read(stream.get(), buffer, 4), InvalidHandle);
}

TEST(StreamWrite, WritesTheWholeBufferAndResetRewinds)
{
    TempDir dir;
    Ref<IStream> stream;
    ASSERT_EQ(OpenStream(dir / "file", STGM_CREATE | STGM_READWRITE, stream), S_OK);
    EXPECT_EQ(IStream_Write(stream.get(), "abcdef", 6), S_OK);
    EXPECT_EQ(Position(stream.get()), 6u);
    // Without the rewind the read below would start at 6, the end of the file, and find nothing.
    EXPECT_EQ(IStream_Reset(stream.get()), S_OK);
    EXPECT_EQ(Position(stream.get()), 0u);
    // There is no room for a NUL, hence memcmp and not a string comparison.
    char buffer[6];
    EXPECT_EQ(IStream_Read(stream.get(), buffer, 6), S_OK);
    EXPECT_EQ(std::memcmp(buffer, "abcdef", 6), 0);
}

TEST(StreamWrite, WriteFailuresPassThrough)
{
    TempDir dir;
    Ref<IStream> stream;
    StreamOver(dir, Bytes{1}, stream);
    EXPECT_EQ(IStream_Write(stream.get(), "x", 1), AccessDenied);
}

TEST(StreamHelpers, NullStreamIsRefused)
{
    // A real buffer and a size of 1 leave the null stream as the one reason to refuse.
    BYTE buffer[1];
    EXPECT_EQ(IStream_Read(nullptr, buffer, 1), E_INVALIDARG);
    EXPECT_EQ(IStream_Write(nullptr, buffer, 1), E_INVALIDARG);
    EXPECT_EQ(IStream_Reset(nullptr), E_INVALIDARG);
}

}  // namespace
