// The data block view: the walk over packed blocks and how it ends, wrapped
// entries, and the typed views of the known blocks.
#include <gtest/gtest.h>

#include <vector>

#include "linkformat/datablocks.h"
#include "viewbytes.h"

namespace viewtest {
namespace {

using linkformat::DataBlock;
using linkformat::DataBlockListEnd;
using linkformat::DataBlockListView;

// One list and what the walk over it must give: the blocks passed, why it stopped and where.
// `terminalValue` is the size field that ended the list, and 0 for the other kinds of end.
struct ListCase {
    const char* name;
    Bytes bytes;
    std::vector<DWORD> signatures;
    DataBlockListEnd::Kind end;
    std::size_t endOffset;  // counted from the list's start
    DWORD terminalValue;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class BlockLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(BlockLists, WalkTheWholeBlocks)
{
    const ListCase& c = GetParam();
    // The base of 1000 is added to the offsets reported, which tells them apart from offsets
    // counted from the list's start.
    const DataBlockListView list(View(c.bytes), 1000);
    std::vector<DWORD> signatures;
    std::size_t offset = 1000;
    // Blocks are packed, so each must start where the one before ended.
    for (const DataBlock& block : list) {
        EXPECT_EQ(block.offset, offset);
        EXPECT_EQ(block.bytes.size(), block.size);
        offset += block.size;
        signatures.push_back(block.signature);
    }
    EXPECT_EQ(signatures, c.signatures);
    const DataBlockListEnd end = list.End();
    EXPECT_EQ(end.kind, c.end);
    EXPECT_EQ(end.offset, 1000 + c.endOffset);
    EXPECT_EQ(end.terminalValue, c.terminalValue);
}

// A size below 4 ends the list as its terminal block: after 12 + 8 bytes the 3 at offset 20 does,
// and the zeros behind it are not walked. A 7 is too large for that and too small for the 8 bytes
// of size and signature. A block that claims 100 bytes with 8 left is Cut, and the end offset is
// that of the block not walked.
INSTANTIATE_TEST_SUITE_P(
    DataBlocks, BlockLists,
    ::testing::Values(
        ListCase{"TerminalAlone", U32(0), {}, DataBlockListEnd::Terminal, 0, 0},
        ListCase{"TwoBlocksThenTerminal", Cat({Block(0xA0000001, Zeros(4)), Block(0xA0000003, {}), U32(3), Zeros(5)}),
                 {0xA0000001, 0xA0000003}, DataBlockListEnd::Terminal, 20, 3},
        ListCase{"EndsAtTheEndOfTheBytes", Block(0xA0000005, Zeros(8)), {0xA0000005}, DataBlockListEnd::EndOfBytes, 16,
                 0},
        ListCase{"BlockPastTheEnd", Cat({Block(0xA0000005, {}), U32(100), U32(0xA0000002)}), {0xA0000005},
                 DataBlockListEnd::Cut, 8, 0},
        ListCase{"SizeFieldCut", Cat({Block(0xA0000005, {}), Bytes{0x01, 0x00}}), {0xA0000005},
                 DataBlockListEnd::Cut, 8, 0},
        ListCase{"TooSmallForItsHeader", Cat({U32(7), Zeros(8)}), {}, DataBlockListEnd::TooSmall, 0, 0},
        // The size and signature are little-endian.
        ListCase{"ByteOrder", Cat({Bytes{0x08, 0, 0, 0, 0x0C, 0, 0, 0xA0}, U32(0)}), {0xA000000C},
                 DataBlockListEnd::Terminal, 8, 0}));

// The first block of `bytes`, which must outlive it.
DataBlock OnlyBlock(const Bytes& bytes) { return *DataBlockListView(View(bytes)).begin(); }
// The block points into the vector's memory, which for a temporary is gone at the end of the
// statement. This overload turns such a call into a compile error, so each test names its bytes
// first.
DataBlock OnlyBlock(Bytes&&) = delete;

TEST(DataBlocks, WrappedEntries)
{
    const Bytes whole = Block(0xFFFFFFFF, Block(0xA0000008, Wide("layer")));
    std::optional<linkformat::WrappedBlock> wrapped = linkformat::Unwrap(OnlyBlock(whole));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->kind, linkformat::WrappedBlock::Whole);
    EXPECT_EQ(wrapped->block.signature, 0xA0000008u);
    EXPECT_EQ(wrapped->block.offset, 8u);
    EXPECT_EQ(linkformat::ReadShimLayerName(wrapped->block).Terminated(), u"layer");

    // An inner block of its header alone is whole.
    const Bytes headerOnly = Block(0xFFFFFFFF, Block(0xA0000005, {}));
    wrapped = linkformat::Unwrap(OnlyBlock(headerOnly));
    EXPECT_EQ(wrapped->kind, linkformat::WrappedBlock::Whole);
    EXPECT_EQ(wrapped->block.size, 8u);
    EXPECT_EQ(wrapped->block.signature, 0xA0000005u);

    const Bytes header = Block(0xFFFFFFFF, U32(20));
    EXPECT_EQ(linkformat::Unwrap(OnlyBlock(header))->kind, linkformat::WrappedBlock::HeaderCut);
    const Bytes body = Block(0xFFFFFFFF, Cat({U32(30), U32(0xA0000001), Zeros(4)}));
    EXPECT_EQ(linkformat::Unwrap(OnlyBlock(body))->kind, linkformat::WrappedBlock::BodyCut);
    EXPECT_EQ(linkformat::Unwrap(OnlyBlock(body))->block.size, 30u);
    const Bytes tooShort = Block(0xFFFFFFFF, Cat({U32(6), U32(1)}));
    EXPECT_EQ(linkformat::Unwrap(OnlyBlock(tooShort))->kind, linkformat::WrappedBlock::TooShort);
    const Bytes plain = Block(0xA0000001, {});
    EXPECT_FALSE(linkformat::Unwrap(OnlyBlock(plain)));
}

TEST(DataBlocks, EnvironmentBlock)
{
    // Each text sits in a field of fixed size whatever its length, so the second starts at 8 + 260
    // = 268 and the block has 268 + 520 = 788 bytes.
    const Bytes bytes = Block(0xA0000001, Cat({Sized(Narrow("%windir%\\a.exe"), 260), Sized(Wide("%windir%\\\xC3\xA9.exe"), 520)}));
    ASSERT_EQ(bytes.size(), 788u);
    const linkformat::EnvironmentBlock texts = linkformat::ReadEnvironmentBlock(OnlyBlock(bytes));
    EXPECT_EQ(texts.ansi.Terminated(), u"%windir%\\a.exe");
    EXPECT_EQ(texts.unicode.Terminated(), u"%windir%\\\u00E9.exe");
}

TEST(DataBlocks, ConsoleBlock)
{
    // The fields before the colors take 132 bytes and the 16 colors 64, which with the header
    // makes 204. The 0xFFFF is there to be read as the signed -1.
    Bytes data = Cat({U16(0x07), U16(0xF5), U16(120), U16(9001), U16(80), U16(25), U16(0xFFFF), U16(2), U32(0),
                      U32(0), U16(8), U16(16), U32(0x36), U32(400), Sized(Wide("Consolas"), 64), U32(25), U32(0),
                      U32(1), U32(1), U32(1), U32(50), U32(4), U32(0)});
    // Color n is n * 0x00010001, different for each entry, so a table read one entry off would not
    // give 0x000F000F for color 15.
    for (DWORD color = 0; color < 16; ++color)
        data = Cat({data, U32(0x00010000 * color + color)});
    const Bytes bytes = Block(0xA0000002, data);
    ASSERT_EQ(bytes.size(), 204u);
    std::optional<linkformat::ConsoleBlock> console = linkformat::ReadConsoleBlock(OnlyBlock(bytes));
    ASSERT_TRUE(console);
    EXPECT_EQ(console->fillAttributes, 0x07);
    EXPECT_EQ(console->popupFillAttributes, 0xF5);
    EXPECT_EQ(console->screenBufferSize.x, 120);
    EXPECT_EQ(console->screenBufferSize.y, 9001);
    EXPECT_EQ(console->windowOrigin.x, -1);
    EXPECT_EQ(console->fontSize.y, 16);
    EXPECT_EQ(console->fontFamily, 0x36u);
    EXPECT_EQ(console->fontWeight, 400u);
    EXPECT_EQ(console->faceName.Terminated(), u"Consolas");
    EXPECT_EQ(console->cursorSize, 25u);
    EXPECT_EQ(console->quickEdit, 1u);
    EXPECT_EQ(console->insertMode, 1u);
    EXPECT_EQ(console->historyBufferSize, 50u);
    EXPECT_EQ(console->numberOfHistoryBuffers, 4u);
    EXPECT_EQ(console->colorTable[15], 0x000F000Fu);
    // One byte less than the 196 of data the layout needs: the reader gives nothing instead of a
    // partial record.
    const Bytes shortConsole = Block(0xA0000002, Zeros(195));
    EXPECT_FALSE(linkformat::ReadConsoleBlock(OnlyBlock(shortConsole)));
}

TEST(DataBlocks, FolderTrackerAndOtherBlocks)
{
    const Bytes specialBytes = Block(0xA0000005, Cat({U32(0x25), U32(0x1D)}));
    std::optional<linkformat::SpecialFolderBlock> special = linkformat::ReadSpecialFolderBlock(OnlyBlock(specialBytes));
    ASSERT_TRUE(special);
    EXPECT_EQ(special->folderId, 0x25u);
    EXPECT_EQ(special->offset, 0x1Du);
    // More data than the 8 bytes of the two fields is refused, though both could be read from
    // these 12.
    const Bytes longSpecial = Block(0xA0000005, Zeros(12));
    EXPECT_FALSE(linkformat::ReadSpecialFolderBlock(OnlyBlock(longSpecial)));

    const Bytes known = Block(0xA000000B, Cat({Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                                     0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10},
                                               U32(0x44)}));
    std::optional<linkformat::KnownFolderBlock> folder = linkformat::ReadKnownFolderBlock(OnlyBlock(known));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->folderId.Data1, 0x04030201u);
    EXPECT_EQ(folder->folderId.Data3, 0x0807);
    EXPECT_EQ(folder->offset, 0x44u);

    const Bytes codePage = Block(0xA0000004, U32(936)), noCodePage = Block(0xA0000004, {});
    EXPECT_EQ(linkformat::ReadConsoleCodePage(OnlyBlock(codePage)), DWORD{936});
    EXPECT_FALSE(linkformat::ReadConsoleCodePage(OnlyBlock(noCodePage)));

    // An item of 5 bytes and the end marker. The item's offset counts the block's 8-byte header,
    // so it has the same base as the block's own.
    const Bytes vista = Block(0xA000000C, Cat({U16(5), Bytes{0x31, 0, 0}, U16(0)}));
    EXPECT_EQ(linkformat::ReadVistaIdList(OnlyBlock(vista)).Measure().items, 1u);
    EXPECT_EQ(linkformat::ReadVistaIdList(OnlyBlock(vista)).begin()->offset, 8u);
    const Bytes store = Block(0xA0000009, Zeros(12));
    EXPECT_EQ(linkformat::ReadPropertyStoreData(OnlyBlock(store)).size(), 12u);
}

// Two limits are told apart: what the record's own length field covers, and what the block has
// room for. A GUID can be covered and still have no value.
struct TrackerCase {
    const char* name;
    DWORD length;
    std::size_t blockSize;
    bool version, machine, volume, birthFile;  // covered
    bool birthFileRead;
};
void PrintTo(const TrackerCase& c, std::ostream* os) { *os << c.name; }

class TrackerBlocks : public ::testing::TestWithParam<TrackerCase> {};

TEST_P(TrackerBlocks, ReadWhatTheLengthCovers)
{
    const TrackerCase& c = GetParam();
    Bytes data = Cat({U32(c.length), U32(0), Sized(Narrow("machine"), 16)});
    // The GUIDs hold the bytes 0 to 63, so the last one starts with 0x30 to 0x33 and its Data1 is
    // 0x33323130.
    for (BYTE index = 0; index < 64; ++index)
        data.push_back(index);
    // A block size of 90 leaves 82 bytes of data, only 10 of them for the last GUID, which starts
    // at 72.
    const Bytes bytes = Block(0xA0000003, Sized(data, c.blockSize - 8));
    const DataBlock block = OnlyBlock(bytes);
    std::optional<linkformat::TrackerBlock> tracker = linkformat::ReadTrackerBlock(block);
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->coversVersion, c.version);
    EXPECT_EQ(tracker->coversMachine, c.machine);
    EXPECT_EQ(tracker->droidVolume.covered, c.volume);
    EXPECT_EQ(tracker->birthDroidFile.covered, c.birthFile);
    EXPECT_EQ(tracker->birthDroidFile.value.has_value(), c.birthFileRead);
    if (c.machine) {
        EXPECT_EQ(tracker->machine.Terminated(), u"machine");
    }
    if (c.birthFileRead) {
        EXPECT_EQ(tracker->birthDroidFile.value->Data1, 0x33323130u);
    }
}

// A length of 8 covers the length field and the version alone. For the wrap, 0xFFFFFFF8 plus the 8
// bytes of the block header is 0 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    DataBlocks, TrackerBlocks,
    ::testing::Values(TrackerCase{"Whole", 88, 96, true, true, true, true, true},
                      TrackerCase{"LengthCoversVersionAlone", 8, 96, true, false, false, false, false},
                      TrackerCase{"BlockCutsTheLastGuid", 88, 90, true, true, true, true, false},
                      // The length wraps at 32 bits, to cover nothing.
                      TrackerCase{"LengthWraps", 0xFFFFFFF8, 96, false, false, false, false, false}));

}  // namespace
}  // namespace viewtest
