// The platform's memory streams: SHCreateMemStream over its own copy, which
// writes change and grow, and the read-only view over bytes held elsewhere.

#include <cstring>

#include "filestreams.h"
#include "shlwapi/memorystream.h"

namespace {

using namespace filestreams;
using testsupport::Bytes;

// Takes the size from Stat and rewinds before it reads, so the caller's position does not matter;
// the read leaves it at the end. The read of an empty stream asks for 0 bytes and must still give
// S_OK.
Bytes Contents(IStream* stream)
{
    STATSTG stat{};
    EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    Bytes bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    EXPECT_EQ(IStream_Reset(stream), S_OK);
    EXPECT_EQ(IStream_Read(stream, bytes.data(), static_cast<ULONG>(bytes.size())), S_OK);
    return bytes;
}

TEST(MemStream, HoldsACopyOfWhatItWasGiven)
{
    Bytes source{1, 2, 3, 4};
    Ref<IStream> stream;
    *stream.put() = SHCreateMemStream(source.data(), static_cast<UINT>(source.size()));
    ASSERT_TRUE(stream);
    EXPECT_EQ(Position(stream.get()), 0u);
    // A stream that kept the pointer instead of a copy would now read 9 first.
    source[0] = 9;
    EXPECT_EQ(Contents(stream.get()), (Bytes{1, 2, 3, 4}));
}

TEST(MemStream, WritesOverwriteGrowAndFillAGapWithZeros)
{
    Ref<IStream> stream;
    *stream.put() = SHCreateMemStream(nullptr, 0);
    ASSERT_TRUE(stream);
    EXPECT_EQ(Contents(stream.get()), Bytes{});
    EXPECT_EQ(IStream_Write(stream.get(), "abc", 3), S_OK);
    // Three bytes written from position 1 replace b and c and add one: abc becomes aXYZ.
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{1}, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(IStream_Write(stream.get(), "XYZ", 3), S_OK);
    // Two past the end of 4 is position 6, so one byte written there makes the size 7 and leaves
    // bytes 4 and 5 as the gap.
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{2}, STREAM_SEEK_END, nullptr), S_OK);
    EXPECT_EQ(IStream_Write(stream.get(), "!", 1), S_OK);
    EXPECT_EQ(Contents(stream.get()), (Bytes{'a', 'X', 'Y', 'Z', 0, 0, '!'}));
    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{2}), S_OK);
    EXPECT_EQ(Contents(stream.get()), (Bytes{'a', 'X'}));
}

TEST(ReadOnlyMemoryStream, ReadsTheHeldBytesWhereTheyAreAndRefusesChanges)
{
    Bytes held{5, 6, 7};
    Ref<IStream> stream;
    ASSERT_EQ(CreateReadOnlyMemoryStream(held.data(), held.size(), stream.put()), S_OK);
    // No copy: the stream reads what the holder's bytes are now.
    held[1] = 0x66;
    EXPECT_EQ(Contents(stream.get()), (Bytes{5, 0x66, 7}));
    // Not 0 beforehand, so the check below shows that a refused write still sets the count.
    ULONG written = 7;
    EXPECT_EQ(stream->Write("x", 1, &written), AccessDenied);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{1}), AccessDenied);
    EXPECT_EQ(Contents(stream.get()), (Bytes{5, 0x66, 7}));
    Ref<IStream> empty;
    EXPECT_EQ(CreateReadOnlyMemoryStream(nullptr, 0, empty.put()), S_OK);
    EXPECT_EQ(Contents(empty.get()), Bytes{});
    // Null is accepted above for 0 bytes, but not with a size of 1.
    EXPECT_EQ(CreateReadOnlyMemoryStream(nullptr, 1, empty.put()), E_INVALIDARG);
}

}  // namespace
