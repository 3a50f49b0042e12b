// The data block pass: every block kind at the sizes where its decoding
// switches, tracker Length thresholds, wrapped blocks, and cut blocks.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "datablockdump.h"
#include "linkaccess.h"
#include "linkfixture.h"

namespace dumptest {
namespace {

// A block of `size` bytes with these fields at these offsets from the block's start.
Bytes BlockWith(unsigned long signature, std::size_t size, const std::vector<std::pair<std::size_t, Bytes>>& fields)
{
    // The declared size equals the real one, so a block with a lying size must be put together by
    // hand from U32 values. The size must be at least 8, or size - 8 wraps to a huge count.
    Bytes block = U32(size) + U32(signature) + Zeros(size - 8);
    // Bytes beyond the block's end are dropped, not appended, so one field list serves for full
    // and cut blocks. At size 274 a field at 268 keeps 6 bytes, three UTF-16 units. Where fields
    // overlap, the later one in the list wins.
    for (const auto& [offset, bytes] : fields)
        for (std::size_t i = 0; i < bytes.size() && offset + i < size; ++i)
            block[offset + i] = bytes[i];
    return block;
}

// The ANSI field runs from 8 to 268, 260 bytes, and the wide field follows. Size 268 therefore
// leaves no wide byte and is expected to print the header line alone, while 269 leaves one byte,
// half a unit, and is expected to print "Wide=<cut>".
Bytes TextPairBlock(unsigned long signature, std::size_t size, const std::string& ansi, const std::string& wide)
{
    return BlockWith(signature, size, {{8, Narrow(ansi)}, {268, Wide(wide)}});
}

// The two flags get different values so that a mix-up shows in the expected "Insert=-1 Quick=1": 1
// at offset 116 is Quick, 0xFFFFFFFF at 120 is Insert, printed as a signed number.
Bytes ConsoleBlock(std::size_t size, const Bytes& faceName)
{
    return BlockWith(0xA0000002, size, {{44, faceName}, {116, U32(1)}, {120, U32(0xFFFFFFFF)}});
}

// The two GUID strings feed both the block's bytes and the expected lines, so the input and the
// expectation can't drift apart.
const std::string VolumeGuid = "494CCBDA-98E8-45C8-B8CA-F64D464366C7";
const std::string ObjectGuid = "846EE38D-7039-11DE-9D20-001D09FA5A1C";

// size is how many bytes the block has and length is what its Length field claims; they are
// separate so that either can be the smaller. Length counts from offset 8, so a full block of 96
// bytes has 96 - 8 = 0x58. The version ends at 16, the machine field at 32, and four GUIDs of 16
// bytes fill the rest.
Bytes TrackerBlock(std::size_t size, unsigned long length, const Bytes& machine = Narrow("win-tj9qcsjkags"))
{
    return BlockWith(0xA0000003, size,
                     {{8, U32(length)}, {12, U32(0)}, {16, machine}, {32, GuidBytes(VolumeGuid)},
                      {48, GuidBytes(ObjectGuid)}, {64, GuidBytes(VolumeGuid)}, {80, GuidBytes(ObjectGuid)}});
}

// Holds the size 96, so the tracker cases with another block size spell out their own header line.
const std::string TrackerHeader = "DataBlock: A0000003 96b TRACKER\n";
const std::string VersionLine = " Version=0\n";
const std::string MachineLine = " Machine=win-tj9qcsjkags\n";
// Built from the GUID strings above when the program starts. Such constants are initialized in the
// order of their definition within a file, so this one must stay below them.
const std::string GuidLines = " Volume={" + VolumeGuid + "}\n Object={" + ObjectGuid + "}\n BirthVolume={" +
                              VolumeGuid + "}\n BirthObject={" + ObjectGuid + "}\n";

struct BlockCase {
    const char* name;
    // Just the blocks: the test puts the link header before them and the terminal block after
    // them.
    Bytes blocks;
    std::string expected;
};
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class DataBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(DataBlocks, PrintHeaderLineAndDecodedFields)
{
    const BlockCase& c = GetParam();
    const DumpRun run = DumpBytes(Header(0) + c.blocks + TerminalBlock());
    const std::string header = "HotKey=0000\n";
    // The HotKey line is the last one before the blocks' output, so the text after it belongs to
    // the block pass.
    const std::size_t at = run.raw.find(header);
    // Must stop the test: with npos, at + header.size() would wrap to a small offset and the next
    // check would compare unrelated text.
    ASSERT_NE(at, std::string::npos) << run.raw;
    EXPECT_EQ(run.raw.substr(at + header.size()), c.expected);
    EXPECT_EQ(run.result, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dump, DataBlocks,
    ::testing::Values(
        BlockCase{"NoBlocks", {}, ""},
        // Text pairs.
        BlockCase{"EnvironmentTooShort", TextPairBlock(0xA0000001, 268, "C:\\x", ""),
                  "DataBlock: A0000001 268b SZ_LINK\n"},
        BlockCase{"EnvironmentOneBytePastAnsi", TextPairBlock(0xA0000001, 269, "C:\\x", ""),
                  "DataBlock: A0000001 269b SZ_LINK\n Ansi=C:\\x\n Wide=<cut>\n"},
        BlockCase{"EnvironmentFull", TextPairBlock(0xA0000001, 788, "%SystemRoot%\\x", "%SystemRoot%\\ÿ"),
                  "DataBlock: A0000001 788b SZ_LINK\n Ansi=%SystemRoot%\\x\n Wide=%SystemRoot%\\ÿ\n"},
        BlockCase{"EnvironmentWideCutByBlock", BlockWith(0xA0000001, 274, {{8, Narrow("a")}, {268, Wide("bcd", false)}}),
                  "DataBlock: A0000001 274b SZ_LINK\n Ansi=a\n Wide=bcd<cut>\n"},
        BlockCase{"EnvironmentAnsiFillsItsField", BlockWith(0xA0000001, 788, {{8, Bytes(260, 'q')}, {268, Wide("w")}}),
                  "DataBlock: A0000001 788b SZ_LINK\n Ansi=" + std::string(260, 'q') + "\n Wide=w\n"},
        BlockCase{"IconEnvironmentFull", TextPairBlock(0xA0000007, 788, "i.ico", "i.ico"),
                  "DataBlock: A0000007 788b SZ_ICON/LOGO3\n Ansi=i.ico\n Wide=i.ico\n"},
        BlockCase{"IconEnvironmentShort", TextPairBlock(0xA0000007, 100, "i.ico", ""), "DataBlock: A0000007 100b SZ_ICON\n"},
        BlockCase{"DarwinFull", TextPairBlock(0xA0000006, 788, "w]kE", "w]kE"),
                  "DataBlock: A0000006 788b DARWIN_LINK\n Ansi=w]kE\n Wide=w]kE\n"},
        BlockCase{"DarwinOtherSize", TextPairBlock(0xA0000006, 789, "w]kE", "w]kE"), "DataBlock: A0000006 789b\n"},
        BlockCase{"TextPairControls", TextPairBlock(0xA0000001, 788, "a\tb", "c\u0090d"),
                  "DataBlock: A0000001 788b SZ_LINK\n Ansi=a\\x{09}b\n Wide=c\\x{90}d\n"},
        // Console.
        BlockCase{"ConsoleFull", ConsoleBlock(204, Wide("Lucida Console")),
                  "DataBlock: A0000002 204b NT_CONSOLE_PROPS\n Insert=-1 Quick=1 Lucida Console\n"},
        BlockCase{"ConsoleTooShort", ConsoleBlock(203, Wide("Lucida Console")), "DataBlock: A0000002 203b\n"},
        BlockCase{"ConsoleFaceEscaped", ConsoleBlock(204, Wide("A\u001bB")),
                  "DataBlock: A0000002 204b NT_CONSOLE_PROPS\n Insert=-1 Quick=1 A\\x{1B}B\n"},
        BlockCase{"ConsoleFarEast", BlockWith(0xA0000004, 12, {{8, U32(932)}}), "DataBlock: A0000004 12b\n"},
        // Special folder.
        BlockCase{"SpecialFolder", BlockWith(0xA0000005, 16, {{8, U32(0x24)}, {12, U32(0xDD)}}),
                  "DataBlock: A0000005 16b SPECIALFOLDER\n CSIDL=0x24 Offset=0xdd\n"},
        BlockCase{"SpecialFolderZeros", BlockWith(0xA0000005, 16, {}), "DataBlock: A0000005 16b SPECIALFOLDER\n CSIDL=0 Offset=0\n"},
        BlockCase{"SpecialFolderOtherSize", BlockWith(0xA0000005, 20, {{8, U32(0x24)}}),
                  "DataBlock: A0000005 20b SPECIALFOLDER\n"},
        // Tracker: the Length field decides, the block's size bounds.
        BlockCase{"TrackerFull", TrackerBlock(96, 0x58), TrackerHeader + VersionLine + MachineLine + GuidLines},
        BlockCase{"TrackerLength0", TrackerBlock(96, 0), TrackerHeader},
        BlockCase{"TrackerLength7", TrackerBlock(96, 7), TrackerHeader},
        BlockCase{"TrackerLength8", TrackerBlock(96, 8), TrackerHeader + VersionLine},
        BlockCase{"TrackerLength23", TrackerBlock(96, 23), TrackerHeader + VersionLine},
        BlockCase{"TrackerLength24", TrackerBlock(96, 0x18), TrackerHeader + VersionLine + MachineLine},
        BlockCase{"TrackerLength40", TrackerBlock(96, 40),
                  TrackerHeader + VersionLine + MachineLine + " Volume={" + VolumeGuid + "}\n"},
        BlockCase{"TrackerLength87", TrackerBlock(96, 87),
                  TrackerHeader + VersionLine + MachineLine + " Volume={" + VolumeGuid + "}\n Object={" + ObjectGuid +
                      "}\n BirthVolume={" + VolumeGuid + "}\n"},
        BlockCase{"TrackerLengthWraps", TrackerBlock(96, 0xFFFFFFF8), TrackerHeader},
        BlockCase{"TrackerLengthPastBlock", TrackerBlock(40, 0x58),
                  "DataBlock: A0000003 40b TRACKER\n" + VersionLine + MachineLine + " Volume=<cut>\n Object=<cut>\n"
                  " BirthVolume=<cut>\n BirthObject=<cut>\n"},
        BlockCase{"TrackerMachineWithoutNul", TrackerBlock(20, 0x58, Narrow("abcd", false)),
                  "DataBlock: A0000003 20b TRACKER\n" + VersionLine + " Machine=abcd<cut>\n Volume=<cut>\n"
                  " Object=<cut>\n BirthVolume=<cut>\n BirthObject=<cut>\n"},
        BlockCase{"TrackerMachineEscaped", TrackerBlock(96, 0x18, Narrow("a\x7f\x8f")),
                  TrackerHeader + VersionLine + " Machine=a\\x{7F}\\x{8F}\n"},
        BlockCase{"TrackerWithoutLength", BlockWith(0xA0000003, 10, {}),
                  "DataBlock: A0000003 10b TRACKER\n Length=<cut>\n"},
        // Shim.
        BlockCase{"Shim", BlockWith(0xA0000008, 24, {{8, Wide("Win95")}}), "DataBlock: A0000008 24b SHIM\n Win95\n"},
        BlockCase{"ShimWithoutNul", BlockWith(0xA0000008, 14, {{8, Wide("Win", false)}}),
                  "DataBlock: A0000008 14b SHIM\n Win<cut>\n"},
        BlockCase{"ShimEmpty", BlockWith(0xA0000008, 8, {}), "DataBlock: A0000008 8b SHIM\n <cut>\n"},
        BlockCase{"ShimEscaped", BlockWith(0xA0000008, 20, {{8, Wide("a\u0009b")}}),
                  "DataBlock: A0000008 20b SHIM\n a\\x{09}b\n"},
        // Alternate ID list.
        BlockCase{"VistaTooShort", BlockWith(0xA000000C, 9, {}), "DataBlock: A000000C 9b VISTAPIDL\n"},
        BlockCase{"VistaEmptyList", BlockWith(0xA000000C, 10, {}), "DataBlock: A000000C 10b VISTAPIDL\n [Desktop (Empty)]\n"},
        BlockCase{"VistaItems", BlockWith(0xA000000C, 8 + 21 + 2, {{8, Item(0x32, Zeros(11) + Narrow("abcdef"))}}),
                  "DataBlock: A000000C 31b VISTAPIDL\n [32 21b \"abcdef\"]\n"},
        BlockCase{"VistaListWithoutEnd", BlockWith(0xA000000C, 8 + 21, {{8, Item(0x32, Zeros(11) + Narrow("abcdef"))}}),
                  "DataBlock: A000000C 29b VISTAPIDL\n [32 21b \"abcdef\"] <cut>\n"},
        BlockCase{"VistaItemPastBlock", BlockWith(0xA000000C, 12, {{8, U16(40)}}),
                  "DataBlock: A000000C 12b VISTAPIDL\n <cut>\n"},
        // Blocks shown by their header line alone.
        BlockCase{"PropertyStore", BlockWith(0xA0000009, 12, {}), "DataBlock: A0000009 12b PROPERTYSTORAGE\n"},
        BlockCase{"KnownFolder", BlockWith(0xA000000B, 28, {}), "DataBlock: A000000B 28b KNOWNFOLDER\n"},
        BlockCase{"Unknown", BlockWith(0x12345678, 8, {}), "DataBlock: 12345678 8b\n"},
        BlockCase{"InFileOrder", BlockWith(0xA0000009, 12, {}) + BlockWith(0xA0000005, 20, {}),
                  "DataBlock: A0000009 12b PROPERTYSTORAGE\nDataBlock: A0000005 20b SPECIALFOLDER\n"},
        // Wrapped blocks: the inner block is printed, the walk steps by the wrapping entry.
        BlockCase{"Wrapped",
                  U32(8 + 16 + 4) + U32(0xFFFFFFFF) + BlockWith(0xA0000005, 16, {{8, U32(7)}}) + Zeros(4) +
                      BlockWith(0xA0000009, 12, {}),
                  "DataBlock: A0000005 16b SPECIALFOLDER\n CSIDL=0x7 Offset=0\nDataBlock: A0000009 12b PROPERTYSTORAGE\n"},
        BlockCase{"WrappedBlockOfItsHeaderAlone", U32(8 + 8) + U32(0xFFFFFFFF) + BlockWith(0xA0000005, 8, {}),
                  "DataBlock: A0000005 8b SPECIALFOLDER\n"},
        BlockCase{"WrappedTwice", U32(8 + 16) + U32(0xFFFFFFFF) + U32(16) + U32(0xFFFFFFFF) + Zeros(8),
                  "DataBlock: FFFFFFFF 16b\n"},
        BlockCase{"WrappingEntryTooShort", U32(12) + U32(0xFFFFFFFF) + U32(4) + BlockWith(0xA0000009, 12, {}),
                  "DataBlock: FFFFFFFF 12b <cut>\nDataBlock: A0000009 12b PROPERTYSTORAGE\n"},
        BlockCase{"WrappedBlockTooShortForItsSignature",
                  U32(8 + 8) + U32(0xFFFFFFFF) + U32(4) + U32(0xA0000003) + BlockWith(0xA0000009, 12, {}),
                  "DataBlock: <cut> 4b\nDataBlock: A0000009 12b PROPERTYSTORAGE\n"},
        BlockCase{"WrappedBlockOverruns", U32(8 + 16) + U32(0xFFFFFFFF) + U32(40) + U32(0xA0000005) + Zeros(8),
                  "DataBlock: A0000005 40b <cut>\n"}),
    testsupport::CaseName());

TEST(DataBlockWalk, SizeBelowFourEndsTheList)
{
    // These sizes are too small to cover the size field itself, so the walk ends there as at a
    // terminal block, with result 0. The link gets no terminal block of its own.
    for (unsigned long size : {1ul, 2ul, 3ul}) {
        const DumpRun run = DumpBytes(Header(0) + BlockWith(0xA0000009, 12, {}) + U32(size));
        EXPECT_NE(run.raw.find("DataBlock: A0000009 12b PROPERTYSTORAGE\n"), std::string::npos) << size;
        // The inner find starts the search behind the first block's "DataBlock", so a hit would be
        // a second block. If PROPERTYSTORAGE were absent this would pass by itself; the check
        // above covers that case.
        EXPECT_EQ(run.raw.find("DataBlock", run.raw.find("PROPERTYSTORAGE")), std::string::npos) << size;
        EXPECT_EQ(run.result, 0) << size;
    }
}

// The data block pass alone, on a stream that holds just the extra data section.
struct SectionCase {
    const char* name;
    // Written to the file as it stands, with no link header and no terminal block added. A case
    // that wants a terminal must include it.
    Bytes section;
    // Compared exactly, so a case tells one failure from another and not just failure from
    // success.
    HRESULT result;
    std::string expected;
};
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class DataBlockSection : public ::testing::TestWithParam<SectionCase> {};

TEST_P(DataBlockSection, ReturnsTheReadersResult)
{
    const SectionCase& c = GetParam();
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "section.bin", c.section);
    // A named string, because Open gets a pointer into it; the text must live until the call
    // returns.
    const std::u16string path = testsupport::U16((dir / "section.bin").string());
    IStream* stream = nullptr;
    // Stops the test on failure, since the stream would still be null and is used below.
    ASSERT_EQ(Open(path.c_str(), &stream, nullptr, 0), S_OK);
    HRESULT result = S_OK;
    // CaptureStdout returns the printed text, so the HRESULT comes out through the captured
    // variable.
    const std::string out = testsupport::CaptureStdout([&] { result = DumpDataBlocks(stream); });
    // The test owns the reference that Open gave it. It is released before the checks, and so
    // before the folder, declared first, is destroyed at the end of the scope.
    stream->Release();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.expected);
}

// The failing cases start with a whole block of 12 bytes and still expect no output, so printing
// has to wait until the section has been read. BlockPastTheEnd claims 40 bytes where 4 + 4 + 4 =
// 12 are left. A size of 5 is too large to end the list, as 1 to 3 do, but too small for the 8
// bytes of size and signature, hence ERROR_INVALID_DATA. Two leftover bytes are half a size field
// and count as an early end of file, while stopping exactly between blocks is S_OK.
INSTANTIATE_TEST_SUITE_P(
    Dump, DataBlockSection,
    ::testing::Values(
        SectionCase{"EmptySection", {}, S_OK, ""},
        SectionCase{"EndsAtABlockBoundaryWithoutTerminal", BlockWith(0xA0000009, 12, {}), S_OK,
                    "DataBlock: A0000009 12b PROPERTYSTORAGE\n"},
        // A failing reader: its result, and not even the whole blocks before the fault are printed.
        SectionCase{"BlockPastTheEnd", BlockWith(0xA0000009, 12, {}) + U32(40) + U32(0xA0000003) + Zeros(4),
                    HRESULT_FROM_WIN32(ERROR_HANDLE_EOF), ""},
        SectionCase{"EntryTooShortForItsSignature", BlockWith(0xA0000009, 12, {}) + U32(5) + TerminalBlock(),
                    HRESULT_FROM_WIN32(ERROR_INVALID_DATA), ""},
        SectionCase{"SizeFieldCutShort", BlockWith(0xA0000009, 12, {}) + Bytes{0, 0}, HRESULT_FROM_WIN32(ERROR_HANDLE_EOF),
                    ""}),
    testsupport::CaseName());

}  // namespace
}  // namespace dumptest
