// Where a seek lands, as every stream of the platform computes it, and the
// same answers from each stream: a file's, a bounded view's and both memory
// streams'.

#include <cstdint>
#include <functional>
#include <memory>

#include "filestreams.h"
#include "host/streamseek.h"
#include "shlwapi/boundedstream.h"
#include "shlwapi/memorystream.h"

namespace {

using namespace filestreams;
using testsupport::Bytes;
using testsupport::TempDir;

// One call of StreamSeekTarget and its expected outcome. The position matters to STREAM_SEEK_CUR
// and the end to STREAM_SEEK_END; the rows fill in both regardless.
struct SeekCase {
    const char* name;
    DWORD origin;
    ULONGLONG position;
    ULONGLONG end;
    LONGLONG move;
    HRESULT result;
    ULONGLONG target;  // where it lands, or the untouched value on failure
};
// GoogleTest finds this through the argument's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

// No successful row lands here, so a target written by a failing call is noticed.
constexpr ULONGLONG Untouched = 0xDEADBEEF;
// Positions are unsigned, but a seek may not go beyond what a signed 64-bit offset holds.
constexpr ULONGLONG Largest = INT64_MAX;

class StreamSeekTargetTest : public testing::TestWithParam<SeekCase> {};

// The target is compared on failure too, where it must still hold the value set before the call.
TEST_P(StreamSeekTargetTest, GivesTheTargetOrTheFailure)
{
    const SeekCase& c = GetParam();
    ULONGLONG target = Untouched;
    EXPECT_EQ(StreamSeekTarget(LARGE_INTEGER{c.move}, c.origin, c.position, c.end, target), c.result);
    EXPECT_EQ(target, c.target);
}

// A sum below zero expects NegativeSeek, one above Largest E_INVALIDARG. TheLargestTwice adds up
// to 2^64 - 2, which still fits in 64 unsigned bits, so looking for a wrap alone would not catch
// it. An end beyond Largest is no failure in itself: 2^64 - 1 moved back by 2^63 lands on 2^63 -
// 1, which is Largest.
INSTANTIATE_TEST_SUITE_P(
    Moves, StreamSeekTargetTest,
    testing::Values(SeekCase{"FromTheStart", STREAM_SEEK_SET, 5, 9, 3, S_OK, 3},
                    SeekCase{"FromThePosition", STREAM_SEEK_CUR, 5, 9, -2, S_OK, 3},
                    SeekCase{"FromTheEnd", STREAM_SEEK_END, 5, 9, -9, S_OK, 0},
                    SeekCase{"PastTheEndIsAPosition", STREAM_SEEK_END, 5, 9, 100, S_OK, 109},
                    SeekCase{"ToTheLargestOffset", STREAM_SEEK_SET, 5, 9, INT64_MAX, S_OK, Largest},
                    SeekCase{"ToTheLargestOffsetFromTheEnd", STREAM_SEEK_END, 0, 1, INT64_MAX - 1, S_OK, Largest},
                    SeekCase{"BeforeTheStart", STREAM_SEEK_SET, 5, 9, -1, NegativeSeek, Untouched},
                    SeekCase{"BeforeTheStartFromTheEnd", STREAM_SEEK_END, 5, 9, -10, NegativeSeek, Untouched},
                    SeekCase{"TheMostNegativeMove", STREAM_SEEK_CUR, 5, 9, INT64_MIN, NegativeSeek, Untouched},
                    SeekCase{"TheMostNegativeMoveFromTheLargest", STREAM_SEEK_CUR, Largest, 9, INT64_MIN,
                             NegativeSeek, Untouched},
                    SeekCase{"OnePastTheLargestFromThePosition", STREAM_SEEK_CUR, 1, 9, INT64_MAX, E_INVALIDARG,
                             Untouched},
                    SeekCase{"OnePastTheLargestFromTheEnd", STREAM_SEEK_END, 5, 1, INT64_MAX, E_INVALIDARG,
                             Untouched},
                    SeekCase{"TheLargestTwice", STREAM_SEEK_CUR, Largest, 9, INT64_MAX, E_INVALIDARG, Untouched},
                    SeekCase{"AnEndBeyondTheLargest", STREAM_SEEK_END, 0, UINT64_MAX, 0, E_INVALIDARG, Untouched},
                    SeekCase{"BackFromAnEndBeyondTheLargest", STREAM_SEEK_END, 0, UINT64_MAX, INT64_MIN, S_OK,
                             Largest},
                    SeekCase{"AnUnknownOrigin", 3, 5, 9, 0, E_INVALIDARG, Untouched}),
    CaseName());

// A stream under test, with what it reads through.
struct OpenedStream {
    // Declared before `bounded`, so it is destroyed after it and the view never outlives the
    // stream it reads.
    Ref<IStream> owned;
    std::unique_ptr<BoundedStream> bounded;  // a view over `owned`, which holds no reference of its own
    // Borrowed from one of the two members above; it stays null when opening failed.
    IStream* stream = nullptr;
};

// Each kind of stream over the same ten bytes.
struct StreamKind {
    const char* name;
    // Fills in the OpenedStream. The bytes must outlive it, since a stream may read them in place.
    std::function<void(const TempDir&, const Bytes&, OpenedStream&)> open;
};
void PrintTo(const StreamKind& c, std::ostream* os) { *os << c.name; }

// Each digit equals its offset, so a byte read tells where the read began. It has static storage
// because the MemoryView kind reads it without a copy.
const Bytes Content{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

class EveryStreamSeek : public testing::TestWithParam<StreamKind> {
protected:
    // A failed assertion inside `open` leaves only that function, so the null check here is what
    // keeps the test body from running without a stream.
    void SetUp() override
    {
        GetParam().open(dir, Content, opened);
        stream = opened.stream;
        ASSERT_NE(stream, nullptr);
    }
    // Declared before `opened`, so the stream is released before the folder object is destroyed.
    TempDir dir;
    OpenedStream opened;
    IStream* stream = nullptr;
};

TEST_P(EveryStreamSeek, LandsWhereTheComputationSays)
{
    ULARGE_INTEGER position{};
    // Starts at 1 because 1 + INT64_MAX is one too many; from 0 the same move would land on the
    // largest offset and succeed. With ten bytes, -11 from the end gives -1.
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{1}, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{INT64_MAX}, STREAM_SEEK_CUR, &position), E_INVALIDARG);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{INT64_MAX}, STREAM_SEEK_END, &position), E_INVALIDARG);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{INT64_MIN}, STREAM_SEEK_CUR, &position), NegativeSeek);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-11}, STREAM_SEEK_END, &position), NegativeSeek);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, 7, &position), E_INVALIDARG);
    // No failure moved the position.
    EXPECT_EQ(Position(stream), 1u);
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{-3}, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 7u);
    BYTE buffer[4] = {};
    ULONG read = 0;
    // From position 7 only three of the four bytes asked for are left, so the read is short:
    // S_FALSE with a count of 3.
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_FALSE);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(buffer[0], '7');
}

// Seeking beyond the ten bytes succeeds; the read there reports S_FALSE, sets the count from 99 to
// 0 and leaves the position at 25.
TEST_P(EveryStreamSeek, APositionPastTheEndReadsNothing)
{
    ULARGE_INTEGER position{};
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{25}, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 25u);
    BYTE buffer[4];
    ULONG read = 99;
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(Position(stream), 25u);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, EveryStreamSeek,
    testing::Values(
        StreamKind{"File",
                   [](const TempDir& dir, const Bytes& bytes, OpenedStream& opened) {
                       StreamOver(dir, bytes, opened.owned);
                       opened.stream = opened.owned.get();
                   }},
        StreamKind{"Bounded",
                   [](const TempDir& dir, const Bytes& bytes, OpenedStream& opened) {
                       StreamOver(dir, bytes, opened.owned);
                       // The view starts at 0 and spans all ten bytes, so its positions and its
                       // end match those of the other kinds.
                       opened.bounded = std::make_unique<BoundedStream>(opened.owned.get(), 0, bytes.size());
                       opened.stream = opened.bounded.get();
                   }},
        StreamKind{"MemoryCopy",
                   [](const TempDir&, const Bytes& bytes, OpenedStream& opened) {
                       *opened.owned.put() = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
                       opened.stream = opened.owned.get();
                   }},
        StreamKind{"MemoryView",
                   [](const TempDir&, const Bytes& bytes, OpenedStream& opened) {
                       ASSERT_EQ(CreateReadOnlyMemoryStream(bytes.data(), bytes.size(), opened.owned.put()), S_OK);
                       opened.stream = opened.owned.get();
                   }}),
    CaseName());

}  // namespace
