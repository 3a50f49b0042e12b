// The raw pass: header lines, the target ID list, LinkInfo and the string sections.
#include <gtest/gtest.h>

#include <string>

#include "linkfixture.h"
#include "platform/results.h"

namespace dumptest {
namespace {

// Each bit but UNICODE announces a section behind the header. UNICODE only decides how the string
// sections are stored: as UTF-16 with counts in 16-bit units, or as single bytes. A case must
// append its sections in the order of these bits, LinkInfo first and then the strings from NAME to
// ICONLOCATION, because the dump reads them one after another.
constexpr unsigned long LINKINFO = 0x2, NAME = 0x4, RELPATH = 0x8, WORKINGDIR = 0x10, ARGS = 0x20,
                        ICONLOCATION = 0x40, UNICODE = 0x80;

// What the dump prints after the flags when a header keeps its default fields. A zero in a
// hexadecimal field has no 0x prefix: hot key 0 prints as 0000, while 0x0341 prints as 0x0341.
const std::string DefaultFields = "FileAttributes=0x00000020\nSize=0\nIconIndex=0\nShowCommand=1\nHotKey=0000\n";

// The sections have to agree with the flags in `fields`: UnnamedTopBits sets bit 0x1, so it also
// stores an ID list, here an empty one.
struct HeaderCase {
    const char* name;
    HeaderFields fields;
    Bytes sections;  // what follows the header
    std::string expected;
};
// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderLines : public ::testing::TestWithParam<HeaderCase> {};

// The raw pass is compared as a whole, so an extra line fails a case just as a missing one does.
// That includes the terminal block, which must add nothing to the output.
TEST_P(HeaderLines, PrintFieldsAndDecodedFlags)
{
    const HeaderCase& c = GetParam();
    const DumpRun run = DumpBytes(Header(c.fields) + c.sections + TerminalBlock());
    EXPECT_EQ(run.raw, c.expected);
    EXPECT_EQ(run.result, 0);
}

// Attributes come last here although HeaderFields takes them second, so that a case can leave out
// what it does not vary. The defaults are the values DefaultFields spells out (attributes 0x20,
// show command 1, the rest zero); a change to one needs the same change to the other.
HeaderFields Fields(unsigned long flags, unsigned long fileSize = 0, long iconIndex = 0, unsigned long show = 1,
                    unsigned hotKey = 0, unsigned long attributes = 0x20)
{
    return HeaderFields{flags, attributes, fileSize, iconIndex, show, hotKey};
}

// Flag bits without a name share one closing line: 0xF0000001 gives IDLIST for bit 0x1 and a
// single 0xf0000000:? for the four top bits. Named bits come in ascending order before it.
// FieldValues pins the signedness: the file size 4294967295 prints unsigned, whereas show command
// 0xFFFFFFFF prints as -1.
INSTANTIATE_TEST_SUITE_P(
    Dump, HeaderLines,
    ::testing::Values(
        HeaderCase{"NoFlags", Fields(0), {}, "Flags=00000000\n" + DefaultFields},
        HeaderCase{"UnnamedTopBits", Fields(0xF0000001), StoredIDList({}),
                   "Flags=0xf0000001\n 0x00000001:IDLIST\n 0xf0000000:?\n" + DefaultFields +
                       "PIDL: [Desktop (Empty)]\n"},
        HeaderCase{"NamedBitsInTableOrder", Fields(0x08000480 | 0x10000000),
                   {},
                   "Flags=0x18000480\n 0x00000080:UNICODE\n 0x00000400:RUN_IN_SEPARATE\n"
                   " 0x08000000:PERSIST_VOLUME_ID_RELATIVE\n 0x10000000:?\n" +
                       DefaultFields},
        HeaderCase{"FieldValues", Fields(0, 4294967295u, -5, 0xFFFFFFFF, 0x0341, 0),
                   {},
                   "Flags=00000000\nFileAttributes=00000000\nSize=4294967295\nIconIndex=-5\nShowCommand=-1\n"
                   "HotKey=0x0341\n"}),
    testsupport::CaseName());

TEST(HeaderLines, HeaderSizeAndClassAreNotChecked)
{
    // The size changes from 76 to 80, yet flags and attributes are still expected from their usual
    // places, so the stated size must not shift the reading. The check ends with the attributes
    // line and leaves the command's result open.
    Bytes file = Header(0) + TerminalBlock();
    file[0] = 0x50;  // HeaderSize 80
    file[4] = 0x99;  // not the shell link class
    EXPECT_EQ(DumpBytes(file).raw.rfind("Flags=00000000\nFileAttributes=0x00000020\n", 0), 0u);
}

TEST(HeaderLines, ShortFileReadsNothing)
{
    // One byte less than the 76-byte header. The fields that did arrive must not be printed
    // either, and the failure shows as a negative HRESULT.
    const DumpRun run = DumpBytes(Sized(Header(0), 75));
    EXPECT_EQ(run.raw, "");
    EXPECT_LT(run.result, 0);
    EXPECT_FALSE(run.shellPassRan);
}

// Target ID list ----------------------------------------------------------------

constexpr unsigned long IDLIST = 0x1;

// One stored ID list with the NAME section behind it, and how far the raw pass gets through the
// two.
struct IDListCase {
    const char* name;
    Bytes sections;        // what follows the header, whose flags are IDLIST | NAME
    std::string expected;  // the lines after the header lines
    // When false, the test asks for any negative result, which is what a failed HRESULT is as an
    // int, and not for one particular code.
    bool rawPassSucceeds;
};
void PrintTo(const IDListCase& c, std::ostream* os) { *os << c.name; }

class TargetIDList : public ::testing::TestWithParam<IDListCase> {};

TEST_P(TargetIDList, PrintedFromTheShellsReaderThenTheSectionsBehindIt)
{
    const IDListCase& c = GetParam();
    const DumpRun run = DumpBytes(Header(IDLIST | NAME) + c.sections + TerminalBlock());
    const std::string header = "Flags=0x00000005\n 0x00000001:IDLIST\n 0x00000004:NAME\n" + DefaultFields;
    // This has to be an assertion: the next line cuts the header lines off by their length, and
    // substr throws if the output is shorter than that.
    ASSERT_EQ(run.raw.rfind(header, 0), 0u) << run.raw;
    EXPECT_EQ(run.raw.substr(header.size()), c.expected);
    if (c.rawPassSucceeds) {
        EXPECT_EQ(run.result, 0);
    } else {
        EXPECT_LT(run.result, 0);
    }
}

// An item's size counts its two size bytes and its type: the 0x71 item has 2 + 1 + 1 = 4 bytes,
// the 0x32 item 3 + 11 + 2 = 16, with its name at offset 14. UNICODE is clear, so the count 1
// before the name is one byte. In the failing case the stored list has 4 bytes while its first
// item claims 10, and not even the PIDL label may appear.
INSTANTIATE_TEST_SUITE_P(
    Dump, TargetIDList,
    ::testing::Values(
        IDListCase{"ItemsThenName", StoredIDList({Item(0x71, Zeros(1)), Item(0x32, Zeros(11) + Narrow("f"))}) +
                                        U16(1) + Narrow("n", false),
                   "PIDL: [71 4b ?] [32 16b \"f\"]\nNAME=n\n", true},
        // An item that runs past the stored list's size: the reader fails,
        // which ends the raw pass before the sections behind the list.
        IDListCase{"ItemPastTheStoredSize", U16(4) + U16(10) + U16(0) + U16(1) + Narrow("n", false), "", false}),
    testsupport::CaseName());

// LinkInfo --------------------------------------------------------------------

// A LinkInfo: its size, then the header fields and the rest as given.
Bytes LinkInfo(const std::vector<unsigned long>& headerFields, const Bytes& rest)
{
    // The first field given is the header size, which lies at offset 4 behind the block's own
    // size. Six fields therefore make a header of 4 + 24 = 28 bytes and eight make one of 36.
    // Offsets among the fields count from the start of the block, not from the end of the header.
    Bytes body;
    for (unsigned long field : headerFields)
        body = body + U32(field);
    body = body + rest;
    // The size includes its own four bytes and so fits what is built here. A case that needs a
    // size the file does not hold writes the bytes itself, as SizePastTheEndOfTheFile does.
    return U32(4 + body.size()) + body;
}

// A VolumeID with a narrow label at 16.
Bytes VolumeId(unsigned long driveType, unsigned long serial, const std::string& label)
{
    Bytes label8 = Narrow(label);
    // The fixed part is four 32-bit values, so a label offset of 16 points right behind it. The
    // label DATA and its NUL give a size of 16 + 5 = 21. Offset 20 selects the Unicode label
    // offset instead, which is why the Label20 cases build their bytes by hand.
    return U32(16 + label8.size()) + U32(driveType) + U32(serial) + U32(16) + label8;
}

// An empty `expected` means the block prints nothing at all, not even its LINKINFO: line.
struct LinkInfoCase {
    const char* name;
    Bytes linkInfo;
    std::string expected;  // the lines after the header lines
    bool endsTheFile = false;  // no NAME section and no terminal block follow it
};
void PrintTo(const LinkInfoCase& c, std::ostream* os) { *os << c.name; }

class LinkInfoLines : public ::testing::TestWithParam<LinkInfoCase> {};

TEST_P(LinkInfoLines, PrintWhatTheOffsetsName)
{
    const LinkInfoCase& c = GetParam();
    // A NAME section behind it shows where the stream went on; a file that ends
    // with the LinkInfo fails at the NAME section and loads in no object.
    const Bytes rest = c.endsTheFile ? Bytes{} : U16(2) + Narrow("hi", false) + TerminalBlock();
    // The name is stored as two bytes without a NUL. It comes out as hi only if the reader left
    // the stream exactly at the end of the LinkInfo, which must hold even for a block too small to
    // be dumped, such as SizeFour.
    const DumpRun run = DumpBytes(Header(LINKINFO | NAME) + c.linkInfo + rest);
    const std::string header = "Flags=0x00000006\n 0x00000002:LINKINFO\n 0x00000004:NAME\n" + DefaultFields;
    ASSERT_EQ(run.raw.rfind(header, 0), 0u) << run.raw;
    EXPECT_EQ(run.raw.substr(header.size()), c.expected + (c.endsTheFile ? "" : "NAME=hi\n"));
    if (c.endsTheFile) {
        EXPECT_FALSE(run.shellPassRan);
        EXPECT_EQ(run.shell, "");
        EXPECT_LT(run.result, 0);
    }
    // The raw pass succeeds; only an object that refuses the file (LinkInfoSize 0) replaces its result.
    if (run.shellPassRan) {
        EXPECT_EQ(run.result, 0);
    }
}

// Header size 28: volume at 28, local base path behind it, suffix behind that.
Bytes LocalLinkInfo(const Bytes& volume, const std::string& localBase, const std::string& suffix)
{
    // Each string takes one byte more than its length, for the NUL. With the label DATA the volume
    // has 21 bytes, so the local base path lies at 28 + 21 = 49, and behind the four characters of
    // C:\x the suffix lies at 49 + 5 = 54.
    const unsigned long local = 28 + volume.size();
    const unsigned long suffixAt = local + localBase.size() + 1;
    return LinkInfo({28, 1, 28, local, 0, suffixAt}, volume + Narrow(localBase) + Narrow(suffix));
}

// A CommonNetworkRelativeLink with ANSI names at 20.
Bytes NetworkLink(unsigned long flags, const std::string& netName, const std::string& device)
{
    // The names follow five 32-bit values, hence 20. For \\SERVER\share, 14 characters and a NUL,
    // the device name starts at 20 + 15 = 35.
    const unsigned long deviceAt = 20 + netName.size() + 1;
    const Bytes names = Narrow(netName) + Narrow(device);
    return U32(20 + names.size()) + U32(flags) + U32(20) + U32(deviceAt) + U32(0x00020000) + names;
}

// The same names as wide text, announced by a NetNameOffset above 20; the ANSI
// names are "a" and "" (or what lies at an offset inside the fixed part).
Bytes WideNetworkLink(unsigned long flags, const std::string& netName, const std::string& device,
                      unsigned long netNameOffset = 28)
{
    const Bytes wideNet = Wide(netName), wideDevice = Wide(device);
    // Two more offsets make the fixed part 28 bytes, and the ANSI "a" with its NUL fills 28 and
    // 29, so the wide net name starts at 30. The ANSI device offset 29 points at that NUL and
    // reads as empty. For \\SÉRVER\share the wide text takes 15 units, 30 bytes, which puts the
    // device name at 60.
    const unsigned long wideNetAt = 28 + 2, wideDeviceAt = wideNetAt + wideNet.size();
    const Bytes names = Narrow("a") + wideNet + wideDevice;
    return U32(28 + names.size()) + U32(flags) + U32(netNameOffset) + U32(29) + U32(0x00020000) + U32(wideNetAt) +
           U32(wideDeviceAt) + names;
}

// Only bit 0x2 is set, and the volume and local base offsets are zero. If "sub" turned up in the
// output, the local part would have been printed without its bit.
Bytes NetworkLinkInfo(const Bytes& network)
{
    // The suffix lies behind the network part; it is printed only under bit 0x1.
    return LinkInfo({28, 2, 0, 0, 28, 28 + static_cast<unsigned long>(network.size())}, network + Narrow("sub"));
}

// Leaves out the label line, which differs between the cases and is missing in
// Label20WithoutUnicodeOffset.
const std::string VolumeLines = " DriveType=3\n Serial=0x1a2b3d4e\n";

// Offset zero and a bad offset differ: in VolumeIdPastTheBlock the local base offset 0 prints an
// empty LocalBase, while volume offset 500 prints <cut>. Header36PrefersUnicode holds C:\a with
// its NUL at 36 to 40, s at 41 and the wide path at 43; Unicode offset 43 wins over 36, while the
// Unicode suffix offset 0 leaves the ANSI suffix in use. NetworkLinkCut has 8 of the 40 bytes its
// link claims, so the flags at 4 can be read but the provider at 16 cannot.
INSTANTIATE_TEST_SUITE_P(
    Dump, LinkInfoLines,
    ::testing::Values(
        LinkInfoCase{"LocalTarget", LocalLinkInfo(VolumeId(3, 0x1A2B3D4E, ""), "D:\\Tools\\run.exe", ""),
                     "LINKINFO:\n Flags=0x00000001\n" + VolumeLines +
                         " Label=\n CommonSuffix=\n LocalBase=D:\\Tools\\run.exe\n"},
        LinkInfoCase{"NarrowLabel", LocalLinkInfo(VolumeId(3, 0x1A2B3D4E, "DATA"), "C:\\x", "y"),
                     "LINKINFO:\n Flags=0x00000001\n" + VolumeLines + " Label=DATA\n CommonSuffix=y\n LocalBase=C:\\x\n"},
        LinkInfoCase{"Label20WithUnicodeOffset",
                     LocalLinkInfo(U32(30) + U32(3) + U32(0x1A2B3D4E) + U32(20) + U32(20) + Wide("Ünï") + Zeros(2),
                                   "C:\\x", ""),
                     "LINKINFO:\n Flags=0x00000001\n" + VolumeLines + " Label=Ünï\n CommonSuffix=\n LocalBase=C:\\x\n"},
        LinkInfoCase{"Label20WithoutUnicodeOffset",
                     LocalLinkInfo(U32(21) + U32(3) + U32(0x1A2B3D4E) + U32(20) + U32(0) + Narrow(""), "C:\\x", ""),
                     "LINKINFO:\n Flags=0x00000001\n" + VolumeLines + " CommonSuffix=\n LocalBase=C:\\x\n"},
        LinkInfoCase{"LabelOffsetInFixedPart",
                     LocalLinkInfo(U32(17) + U32(3) + U32(0x1A2B3D4E) + U32(5) + Narrow(""), "C:\\x", ""),
                     "LINKINFO:\n Flags=0x00000001\n" + VolumeLines + " Label=\n CommonSuffix=\n LocalBase=C:\\x\n"},
        LinkInfoCase{"NoVolumeId", LinkInfo({28, 1, 0, 28, 0, 33}, Narrow("C:\\x") + Narrow("")),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=\n LocalBase=C:\\x\n"},
        // Header size 36: the Unicode offsets win when nonzero and past the fixed part.
        LinkInfoCase{"Header36PrefersUnicode",
                     LinkInfo({36, 1, 0, 36, 0, 41, 43, 0}, Narrow("C:\\a") + Narrow("s") + Wide("C:\\Ü")),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=s\n LocalBase=C:\\Ü\n"},
        LinkInfoCase{"Header36UnicodeOffsetInFixedPart",
                     LinkInfo({36, 1, 0, 36, 0, 41, 12, 0}, Narrow("C:\\a") + Narrow("s")),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=s\n LocalBase=C:\\a\n"},
        // Header size 28: the same bytes at 28 and 32 are not offsets.
        LinkInfoCase{"Header28IgnoresUnicode",
                     LinkInfo({28, 1, 0, 36, 0, 41, 43, 0}, Narrow("C:\\a") + Narrow("s") + Wide("C:\\Ü")),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=s\n LocalBase=C:\\a\n"},
        LinkInfoCase{"NetNameOffset20", NetworkLinkInfo(NetworkLink(1, "\\\\SERVER\\share", "Z:")),
                     "LINKINFO:\n Flags=0x00000002\n CNR=0x00000001\n Provider=0x00020000\n"
                     " NetName=\\\\SERVER\\share\n DeviceName=Z:\n"},
        LinkInfoCase{"NetNameOffset28", NetworkLinkInfo(WideNetworkLink(1, "\\\\SÉRVER\\share", "Y:")),
                     "LINKINFO:\n Flags=0x00000002\n CNR=0x00000001\n Provider=0x00020000\n"
                     " NetName=\\\\SÉRVER\\share\n DeviceName=Y:\n"},
        LinkInfoCase{"NetNameOffset21", NetworkLinkInfo(WideNetworkLink(1, "\\\\N\\s", "X:", 21)),
                     "LINKINFO:\n Flags=0x00000002\n CNR=0x00000001\n Provider=0x00020000\n"
                     " NetName=\\\\N\\s\n DeviceName=X:\n"},
        LinkInfoCase{"NoValidDevice", NetworkLinkInfo(NetworkLink(2, "\\\\S\\x", "Z:")),
                     "LINKINFO:\n Flags=0x00000002\n CNR=0x00000002\n Provider=0x00020000\n NetName=\\\\S\\x\n"},
        LinkInfoCase{"NetworkBitWithoutOffset", LinkInfo({28, 2, 0, 0, 0, 0}, {}),
                     "LINKINFO:\n Flags=0x00000002\n"},
        LinkInfoCase{"NoBits", LinkInfo({28, 0, 28, 28, 28, 28}, Zeros(8)), "LINKINFO:\n Flags=00000000\n"},
        LinkInfoCase{"SizeZero", U32(0), ""},
        LinkInfoCase{"SizeFour", U32(4), ""},
        LinkInfoCase{"Size27", U32(27) + Zeros(23), ""},
        // Offsets and strings that the block does not hold.
        LinkInfoCase{"OffsetsPastTheBlock", LinkInfo({28, 1, 0, 200, 0, 31}, Narrow("ab", false)),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=<cut>\n LocalBase=<cut>\n"},
        LinkInfoCase{"StringWithoutNul", LinkInfo({28, 1, 0, 28, 0, 28}, Narrow("ab", false)),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=ab<cut>\n LocalBase=ab<cut>\n"},
        LinkInfoCase{"VolumeIdPastTheBlock", LinkInfo({28, 1, 500, 0, 0, 0}, {}),
                     "LINKINFO:\n Flags=0x00000001\n DriveType=<cut>\n Serial=<cut>\n Label=<cut>\n"
                     " CommonSuffix=\n LocalBase=\n"},
        LinkInfoCase{"VolumeIdCutAfterSerial", LinkInfo({28, 1, 28, 0, 0, 0}, U32(16) + U32(3) + U32(0x1A2B3D4E)),
                     "LINKINFO:\n Flags=0x00000001\n" + VolumeLines + " Label=<cut>\n CommonSuffix=\n LocalBase=\n"},
        LinkInfoCase{"Header36InBlockOf28", LinkInfo({36, 1, 0, 0, 0, 0}, {}),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=<cut>\n LocalBase=<cut>\n"},
        LinkInfoCase{"NetworkLinkCut", LinkInfo({28, 2, 0, 0, 28, 0}, U32(40) + U32(1)),
                     "LINKINFO:\n Flags=0x00000002\n CNR=0x00000001\n Provider=<cut>\n NetName=<cut>\n"
                     " DeviceName=<cut>\n"},
        LinkInfoCase{"ControlsInPaths", LinkInfo({28, 1, 0, 28, 0, 32}, Narrow("a\tb") + Narrow("\x1b\x9d")),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=\\x{1B}\\x{9D}\n LocalBase=a\\x{09}b\n"},
        // A LinkInfo that ends at the file's last byte is whole.
        LinkInfoCase{"EndsAtTheLastByte", LinkInfo({28, 1, 0, 28, 0, 32}, Narrow("C:\\") + Narrow("")),
                     "LINKINFO:\n Flags=0x00000001\n CommonSuffix=\n LocalBase=C:\\\n", true},
        // A size past the end of the file fails the read: nothing follows the header lines.
        LinkInfoCase{"SizePastTheEndOfTheFile", U32(0x1000) + Zeros(24), "", true}),
    testsupport::CaseName());

TEST(LinkInfoLines, SizeBeyondTheFileFailsWithoutReading)
{
    // 0xFFFFFFF0 bytes announced in a file of a few hundred: the short read's
    // failure, and no LinkInfo line.
    const DumpRun run = DumpBytes(Header(LINKINFO) + U32(0xFFFFFFF0) + Zeros(200));
    EXPECT_EQ(run.result, HRESULT_FROM_WIN32(ERROR_HANDLE_EOF));
    EXPECT_EQ(run.raw.find("LINKINFO:\n"), std::string::npos);
}

// The raw pass shows what is stored: a LinkInfo size below its own size field
// is that field alone, and the sections behind it are read on; the object
// refuses such a LinkInfo, and its refusal is Dump's result.
TEST(LinkInfoLines, SizeBelowItsFieldIsTheFieldAlone)
{
    for (unsigned long size : {0ul, 3ul}) {
        const DumpRun run = DumpBytes(Header(LINKINFO | NAME) + U32(size) + AnsiSection("after"));
        EXPECT_EQ(run.raw.find("LINKINFO:\n"), std::string::npos) << size;
        EXPECT_NE(run.raw.find("\nNAME=after\n"), std::string::npos) << size;
        EXPECT_EQ(run.result, HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) << size;
        EXPECT_FALSE(run.shellPassRan) << size;
    }
}

// Sections before the blocks that reach far past the first bytes read: read
// on as far as they go, whole or cut.
TEST(LinkInfoLines, LongSectionsBeforeTheBlocksAreReadWhole)
{
    const Bytes linkInfo = LinkInfo({28, 1, 0, 28, 0, 32}, Narrow("C:\\") + Narrow("") + Zeros(200000));
    const DumpRun whole = DumpBytes(Header(LINKINFO | NAME) + linkInfo + AnsiSection("after") + TerminalBlock());
    EXPECT_NE(whole.raw.find("LINKINFO:\n Flags=0x00000001\n CommonSuffix=\n LocalBase=C:\\\nNAME=after\n"),
              std::string::npos)
        << whole.raw;
    const DumpRun cut = DumpBytes(Header(LINKINFO | NAME) + Sized(linkInfo, 150000));
    EXPECT_EQ(cut.raw.find("LINKINFO:\n"), std::string::npos);
    EXPECT_EQ(cut.result, HRESULT_FROM_WIN32(ERROR_HANDLE_EOF));
}

// String sections -------------------------------------------------------------

struct StringCase {
    const char* name;
    // Decides which sections the dump looks for and, through UNICODE, how it reads them;
    // `sections` must hold just those, in file order.
    unsigned long flags;
    Bytes sections;
    std::string expected;  // the section lines
};
void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class StringSections : public ::testing::TestWithParam<StringCase> {};

TEST_P(StringSections, PrintInFileOrder)
{
    const StringCase& c = GetParam();
    const DumpRun run = DumpBytes(Header(c.flags) + c.sections + TerminalBlock());
    const std::size_t at = run.raw.find("HotKey=0000\n");
    // Must stop the test on failure: npos + 12 wraps round to 11, and the comparison below would
    // start in the middle of the flags.
    ASSERT_NE(at, std::string::npos) << run.raw;
    // 12 is the length of the HotKey line with its newline. Searching for that line spares each
    // case from spelling out its flag lines, but it works only while the header's hot key is zero.
    EXPECT_EQ(run.raw.substr(at + 12), c.expected);
    EXPECT_EQ(run.result, 0);
}

// A present section prints its line even when its count is zero. In NulEndsTextEarly the count 5
// covers ab, a NUL and cd: the text stops at the NUL, but the stream moves on by all five bytes,
// or ARGS would be read from the wrong place. EscapeRangeEdges puts the neighbours 0x20 and 0xA0
// beside the ranges, and both print unescaped.
INSTANTIATE_TEST_SUITE_P(
    Dump, StringSections,
    ::testing::Values(
        StringCase{"AllFiveAnsi", NAME | RELPATH | WORKINGDIR | ARGS | ICONLOCATION,
                   AnsiSection("d") + AnsiSection("..\\r") + AnsiSection("C:\\w") + AnsiSection("-a b") +
                       AnsiSection("i.ico"),
                   "NAME=d\nRELPATH=..\\r\nWORKINGDIR=C:\\w\nARGS=-a b\nICONLOCATION=i.ico\n"},
        StringCase{"AllFiveUtf16", NAME | RELPATH | WORKINGDIR | ARGS | ICONLOCATION | UNICODE,
                   WideSection("dé") + WideSection("r") + WideSection("w") + WideSection("日本") + WideSection("i"),
                   "NAME=dé\nRELPATH=r\nWORKINGDIR=w\nARGS=日本\nICONLOCATION=i\n"},
        StringCase{"SomeAbsent", WORKINGDIR | ICONLOCATION, AnsiSection("w") + AnsiSection("i"),
                   "WORKINGDIR=w\nICONLOCATION=i\n"},
        StringCase{"CountZero", NAME | ARGS | UNICODE, U16(0) + WideSection("x"), "NAME=\nARGS=x\n"},
        StringCase{"CountZeroAnsi", NAME | ARGS, U16(0) + AnsiSection("x"), "NAME=\nARGS=x\n"},
        StringCase{"NulEndsTextEarly", NAME | ARGS, U16(5) + Narrow("ab") + Narrow("cd", false) + AnsiSection("x"),
                   "NAME=ab\nARGS=x\n"},
        StringCase{"ControlsEscaped", NAME | ARGS | UNICODE, WideSection("a\r\nb") + WideSection("\u009b\u007f"),
                   "NAME=a\\x{0D}\\x{0A}b\nARGS=\\x{9B}\\x{7F}\n"},
        // The edges of the two control ranges: 0x01-0x1F and 0x7F-0x9F.
        StringCase{"EscapeRangeEdges", NAME | UNICODE, WideSection("\x01\x1f\x20\x7f\u0080\u009f\u00a0"),
                   "NAME=\\x{01}\\x{1F} \\x{7F}\\x{80}\\x{9F}\u00a0\n"}),
    testsupport::CaseName());

TEST(StringSections, TextShorterThanCountEndsTheRawPass)
{
    // ARGS announces 10 bytes and the file ends after 3. NAME was read and printed before that and
    // stays in the output, but the ARGS label must wait until its text has been read whole, and
    // the data blocks are not reached.
    const DumpRun run = DumpBytes(Header(NAME | ARGS) + AnsiSection("ok") + U16(10) + Narrow("abc", false));
    EXPECT_NE(run.raw.find("NAME=ok\n"), std::string::npos);
    EXPECT_EQ(run.raw.find("ARGS="), std::string::npos);
    EXPECT_EQ(run.raw.find("DataBlock"), std::string::npos);
    EXPECT_LT(run.result, 0);
}

}  // namespace
}  // namespace dumptest
