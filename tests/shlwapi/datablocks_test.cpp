// The extra data section reader: how a list of blocks ends, what fails, and
// that the packed list holds the blocks verbatim behind a zero size.


#include "filestreams.h"
#include "linkbuild.h"

namespace {

using namespace filestreams;
using linkbuild::operator+;
using linkbuild::U32;
using testsupport::Bytes;
using testsupport::TempDir;

// Feeds hand-built block lists to two readers of the same format: one fills a byte vector and
// reports how the list ended, the other returns an allocated list. One table of cases drives both
// parameterised tests. Each case's section is written to a file behind a short prefix, the stream
// is placed after the prefix, and the result and the bytes read are compared. Separate tests cover
// an absurd size, null arguments and a million blocks.
constexpr DWORD WrappingSignature = 0xFFFFFFFF;

// A block of `size` bytes: its size, its signature, then bytes that count up.
Bytes Block(DWORD size, DWORD signature)
{
    // The filler starts at 8, behind the size and signature, so Block(9, 2) carries the single
    // byte 8 and Block(8, 1) carries none.
    Bytes data;
    for (DWORD index = 8; index < size; ++index)
        data.push_back(static_cast<unsigned char>(index));
    return linkbuild::BlockOfSize(signature, size, data);
}

// Every case's stream begins with these bytes, and the reader starts behind them.
const Bytes Prefix = {'P', 'R', 'E'};

// Cases that expect a failure leave out the last four fields, which are not compared then.
struct BlockListCase {
    const char* name;
    Bytes section;  // what follows the prefix
    HRESULT result;
    Bytes blocks;  // the blocks read, on success
    bool terminal;
    DWORD terminalValue;
    ULONGLONG consumed;  // bytes of the section read, on success
};
void PrintTo(const BlockListCase& c, std::ostream* os) { *os << c.name; }

class DataBlockListTest : public testing::TestWithParam<BlockListCase> {
protected:
    void Open(Ref<IStream>& stream, const char* name)
    {
        // Starting at offset 3 exposes a reader that measures from the start of the file instead
        // of from the stream's position.
        StreamOver(dir, Prefix + GetParam().section, stream, static_cast<LONGLONG>(Prefix.size()), name);
    }
    TempDir dir;
};

TEST_P(DataBlockListTest, ReadDataBlocksKeepsEveryByteAndSaysHowTheListEnded)
{
    const BlockListCase& c = GetParam();
    Ref<IStream> stream;
    Open(stream, "read.bin");
    std::vector<BYTE> blocks;
    // Preset to a terminal of 77, so a reader that leaves it untouched fails the cases that end
    // without a terminal block.
    DataBlockStreamEnd end{true, 77};
    ASSERT_EQ(ReadDataBlocks(stream.get(), blocks, end), c.result);
    if (FAILED(c.result))
        return;
    EXPECT_EQ(Bytes(blocks.begin(), blocks.end()), c.blocks);
    EXPECT_EQ(end.terminal, c.terminal);
    if (c.terminal) {
        EXPECT_EQ(end.terminalValue, c.terminalValue);
    }
    // Bytes read ahead must not count as consumed: TerminalZeroLeavesWhatFollows has to stop at 3
    // + 16 = 19, in front of x and y.
    EXPECT_EQ(Position(stream.get()), Prefix.size() + c.consumed);
}

TEST_P(DataBlockListTest, SHReadDataBlockListPacksTheBlocksBehindAZeroSize)
{
    const BlockListCase& c = GetParam();
    Ref<IStream> stream;
    Open(stream, "list.bin");
    LPDBLIST list = reinterpret_cast<LPDBLIST>(&stream);  // must be replaced
    ASSERT_EQ(SHReadDataBlockList(stream.get(), &list), c.result);
    // A valid section without blocks, such as TerminalOne, gives S_OK and a null list, so S_OK
    // alone does not promise a list.
    if (FAILED(c.result) || c.blocks.empty()) {
        EXPECT_EQ(list, nullptr);
        return;
    }
    ASSERT_NE(list, nullptr);
    const BYTE* packed = reinterpret_cast<const BYTE*>(list);
    EXPECT_EQ(Bytes(packed, packed + c.blocks.size()), c.blocks);
    // The closing zero is there whatever ended the stream, even a terminal of 2 or no terminal at
    // all.
    EXPECT_EQ(Bytes(packed + c.blocks.size(), packed + c.blocks.size() + 4), U32(0));
    SHFreeDataBlockList(list);
}

// The outer size of 24 covers its own 8 bytes and the 16 of the block inside, so the reader steps
// over both as one entry.
const Bytes Wrapped = U32(24) + U32(WrappingSignature) + Block(16, 0xA0000005);

// Blocks whose bytes cross the reader's 64 KiB read-ahead at odd places.
Bytes OddBlocks(int count, DWORD size)
{
    Bytes blocks;
    for (int index = 0; index < count; ++index)
        blocks = blocks + Block(size, 0xA0000000 + index);
    return blocks;
}
// 15 * 9001 = 135015 bytes, which is more than two spans of 64 KiB.
const Bytes ManyOddBlocks = OddBlocks(15, 9001);
const Bytes OneLargeBlock = Block(70001, 0xA0000009);

// Sizes below 4 end the list, 4 to 7 are invalid because size and signature alone take 8 bytes,
// and larger ones must fit in what is left: BlockPastTheEnd claims 20 bytes where 12 remain. One
// to three leftover bytes are an end-of-file error, while none at all is a normal end.
INSTANTIATE_TEST_SUITE_P(
    Sections, DataBlockListTest,
    testing::Values(
        BlockListCase{"NoBlocks", {}, S_OK, {}, false, 0, 0},
        BlockListCase{"EndOfStreamAtABlockBoundary", Block(16, 0xA0000005), S_OK, Block(16, 0xA0000005), false, 0, 16},
        BlockListCase{"TerminalZeroLeavesWhatFollows", Block(12, 0xA0000004) + U32(0) + Bytes{'x', 'y'}, S_OK,
                      Block(12, 0xA0000004), true, 0, 16},
        BlockListCase{"TerminalOne", U32(1) + Block(8, 1), S_OK, {}, true, 1, 4},
        BlockListCase{"TerminalThree", U32(3), S_OK, {}, true, 3, 4},
        BlockListCase{"SmallestBlock", Block(8, 0xA0000009) + U32(0), S_OK, Block(8, 0xA0000009), true, 0, 12},
        BlockListCase{"WrappedEntryKeptAsBytes", Wrapped + U32(0), S_OK, Wrapped, true, 0, 28},
        BlockListCase{"BlocksAcrossReadAheadThenTerminal", ManyOddBlocks + U32(2) + Block(8, 1), S_OK,
                      ManyOddBlocks, true, 2, ManyOddBlocks.size() + 4},
        BlockListCase{"LargeBlocksThenEnd", OneLargeBlock + Block(9, 2) + OneLargeBlock, S_OK,
                      OneLargeBlock + Block(9, 2) + OneLargeBlock, false, 0, 2 * OneLargeBlock.size() + 9},
        BlockListCase{"Size4", U32(4) + Block(8, 1), InvalidData},
        BlockListCase{"Size7", U32(7) + Block(8, 1), InvalidData},
        BlockListCase{"InvalidAfterAGoodBlock", Block(8, 1) + U32(5) + U32(0), InvalidData},
        BlockListCase{"OneByteLeft", Bytes{0}, HandleEof},
        BlockListCase{"ThreeBytesLeftAfterABlock", Block(8, 1) + Bytes{0, 0, 0}, HandleEof},
        BlockListCase{"BlockPastTheEnd", U32(20) + U32(0xA0000003) + U32(0), HandleEof},
        BlockListCase{"CutOffAfterReadAhead", ManyOddBlocks + U32(9001) + U32(1), HandleEof},
        BlockListCase{"SizeFarBeyondTheFile", U32(0xFFFFFFF0) + U32(0xA0000003) + U32(0), HandleEof}),
    CaseName());

TEST(DataBlocks, SizeBeyondTheStreamAllocatesNothing)
{
    TempDir dir;
    Ref<IStream> stream;
    StreamOver(dir, U32(0x7FFFFFF0) + U32(0xA0000003) + U32(0), stream);
    std::vector<BYTE> blocks;
    DataBlockStreamEnd end;
    EXPECT_EQ(ReadDataBlocks(stream.get(), blocks, end), HandleEof);
    // The size claims almost 2 GiB and the stream holds 12 bytes, so the size has to be checked
    // against the stream before the vector grows.
    EXPECT_EQ(blocks.capacity(), 0u);
}

TEST(DataBlocks, NullArgumentsAreRefused)
{
    LPDBLIST list = nullptr;
    EXPECT_EQ(SHReadDataBlockList(nullptr, &list), E_INVALIDARG);
    EXPECT_EQ(list, nullptr);
    TempDir dir;
    Ref<IStream> stream;
    StreamOver(dir, Block(8, 1), stream);
    EXPECT_EQ(SHReadDataBlockList(stream.get(), nullptr), E_POINTER);
    SHFreeDataBlockList(nullptr);
}

TEST(DataBlocks, AMillionTinyBlocks)
{
    constexpr DWORD Count = 1000000;
    Bytes section;
    section.reserve(Count * 8);
    for (DWORD index = 0; index < Count; ++index) {
        testsupport::PutU32(section, 8);
        testsupport::PutU32(section, 0xA0000000 + index % 16);
    }
    TempDir dir;
    Ref<IStream> stream;
    StreamOver(dir, section, stream);
    LPDBLIST list = nullptr;
    ASSERT_EQ(SHReadDataBlockList(stream.get(), &list), S_OK);
    ASSERT_NE(list, nullptr);
    DWORD walked = 0;
    const BYTE* entry = reinterpret_cast<const BYTE*>(list);
    // The list holds the blocks as stored: their sizes are little-endian.
    auto sizeAt = [](const BYTE* at) {
        // The top byte is widened first, because shifting it by 24 as an int could reach the sign
        // bit.
        return static_cast<DWORD>(at[0] | at[1] << 8 | at[2] << 16 | static_cast<DWORD>(at[3]) << 24);
    };
    // The zero size behind the last block stops the walk, which leaves entry exactly
    // section.size() bytes into the list.
    for (DWORD size; (size = sizeAt(entry)) >= 4; entry += size)
        ++walked;
    EXPECT_EQ(walked, Count);
    EXPECT_EQ(entry, reinterpret_cast<const BYTE*>(list) + section.size());
    SHFreeDataBlockList(list);
}

}  // namespace
