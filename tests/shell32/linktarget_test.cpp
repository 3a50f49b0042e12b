// Link targets: Windows paths to item ID lists and LinkInfo structures and
// back, the shell's path parsers, and what an independent reader (lnkinfo)
// and the corpus of real links say about them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "linkbuild.h"
#include "linkreader.h"
#include "platform/results.h"
#include "platform/shell32.h"
#include "target/linktarget.h"
#include "testsupport.h"

namespace {

using linkbuild::operator+;
using linkbuild::IDList;
using shell32::Bytes;
using testsupport::U16At;
using testsupport::U32At;
using testsupport::U16;
using testsupport::U8;

// Checks how a Windows path becomes an item ID list and a LinkInfo structure, and how each is read
// back as a path. Build makes the targets, and Items, PathOf and LinkInfoPathOf take them apart
// again. Since a round trip compares the code with itself, byte-level tests, a stored Windows XP
// list, lnkinfo and the corpus serve as outside references. Malformed input is mostly made by
// patching a good list or structure at one offset, and is read from exact-size copies. Tests hold
// text as UTF-8 and convert it at the calls.
constexpr char MyComputer[] = "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
constexpr char ControlPanel[] = "::{21EC2020-3AEA-1069-A2DD-08002B30309D}";
constexpr char RecycleBin[] = "::{645FF040-5081-101B-9F08-00AA002F954E}";

struct Item {
    BYTE type;
    std::vector<BYTE> bytes;  // the whole item, size field included
};

// The items of a well-formed list (the test's own or checked on the way).
std::vector<Item> Items(const Bytes& list)
{
    std::vector<Item> items;
    // Running out of bytes ends the walk just as the zero size of an end marker does, so a list
    // without its marker is accepted here; a test that needs the marker has to check for it
    // separately.
    for (SIZE_T offset = 0; offset + 2 <= list.size();) {
        WORD size = U16At(list, offset);
        if (size == 0)
            break;
        // An item needs at least 3 bytes to hold its type, and its size may not reach past the
        // list. On a malformed one the test is marked as failed and the items found so far are
        // returned.
        if (size < 3 || offset + size > list.size()) {
            ADD_FAILURE() << "malformed item at " << offset;
            break;
        }
        items.push_back({list[offset + 2], Bytes(list.begin() + offset, list.begin() + offset + size)});
        offset += size;
    }
    return items;
}

std::string Types(const std::vector<Item>& items)
{
    // The cast to int prints the type as a number, not as a character. A space follows each type,
    // the last one included, so expected strings look like "1f 2f 31 ".
    std::ostringstream text;
    for (const Item& item : items)
        text << std::hex << int(item.type) << ' ';
    return text.str();
}

shell32::LinkTarget Build(const std::string& path)
{
    shell32::LinkTarget target;
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
    // function that has a result. A refused path is reported with its text, and the caller still
    // gets a target.
    EXPECT_EQ(shell32::BuildLinkTarget(U16(path), target), S_OK) << path;
    return target;
}

std::string PathOf(const Bytes& list, bool shortNames)
{
    return U8(shell32::PathFromIDList(list.data(), list.size(), shortNames));
}

std::string LinkInfoPathOf(const Bytes& info)
{
    return U8(shell32::PathFromLinkInfo(info.data(), info.size()));
}

// A minimal link file: the header with IDLIST and LINKINFO, the list, the
// LinkInfo structure and the terminal block.
Bytes MinimalLink(const shell32::LinkTarget& target)
{
    linkbuild::HeaderFields header;
    // 0x1 announces the ID list and 0x3 the list and the LinkInfo. A namespace target has no
    // LinkInfo, and a flag set for it would make a reader take the terminal block for that
    // structure.
    header.flags = target.linkInfo.empty() ? 0x1 : 0x3;
    header.attributes = 0;
    // The 16-bit size ahead of the list counts the list's end marker too, since idList includes
    // it.
    return linkbuild::Header(header) + linkbuild::U16(static_cast<unsigned>(target.idList.size())) + target.idList +
           target.linkInfo + linkbuild::TerminalBlock();
}

// The values of lnkinfo's lines "<label> : <value>", in order.
std::vector<std::string> LnkinfoValues(const std::string& output, const std::string& label)
{
    std::vector<std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Lines are indented with tabs, which are skipped before the label is compared. The label
        // must begin the rest of the line, so "Name" doesn't pick up the "Long name" lines.
        SIZE_T start = line.find_first_not_of('\t');
        if (start == std::string::npos || line.compare(start, label.size(), label) != 0)
            continue;
        SIZE_T colon = line.find(": ", start + label.size());
        // Just tabs may stand between the label and the colon, so a longer label that begins with
        // the same words is passed over. The value is the rest of the line after ": ", as in
        // "Local path", tabs, ": C:\a.txt", which gives C:\a.txt.
        if (colon != std::string::npos && line.find_first_not_of('\t', start + label.size()) == colon)
            values.push_back(line.substr(colon + 2));
    }
    return values;
}

// Lower case for the letters of ASCII and Latin-1, as Windows names compare.
std::string Lower(const std::string& text)
{
    std::u16string wide = U16(text);
    // In both ranges the small letter lies 0x20 above the capital: É is 0xC9 and é is 0xE9. 0xD7
    // is the multiplication sign and has no small form. Letters of other scripts stay as they are,
    // so a difference of case in Cyrillic names still counts as a difference.
    for (char16_t& unit : wide)
        if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
            unit = static_cast<char16_t>(unit + 0x20);
    return U8(wide);
}

// ---------------------------------------------------------------------------
// Round trips: every kind of path, built and read back three ways.

struct RoundTrip {
    std::string path;
    std::string longPath;      // PathFromIDList with long names; empty for a namespace target
    std::string shortPath;     // PathFromIDList with 8.3 names
    std::string linkInfoPath;  // PathFromLinkInfo; empty when there is no LinkInfo
    // Each type is followed by a space, as Types writes them. A final component is 32 unless the
    // path ends in a backslash, which makes it 31.
    std::string types;         // the item types, in hexadecimal
};
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class RoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTripTest, BuildsAListAndLinkInfoThatNameThePathAgain)
{
    const RoundTrip& trip = GetParam();
    shell32::LinkTarget target = Build(trip.path);
    EXPECT_EQ(Types(Items(target.idList)), trip.types);
    ASSERT_GE(target.idList.size(), 2u);
    // Items accepts a list that simply stops, so the marker is checked by itself. The size
    // assertion above keeps the subtraction from wrapping around on an empty list.
    EXPECT_EQ(U16At(target.idList, target.idList.size() - 2), 0) << "end marker";
    EXPECT_EQ(PathOf(target.idList, false), trip.longPath);
    EXPECT_EQ(PathOf(target.idList, true), trip.shortPath);
    // The structure must be missing exactly when the case expects no path from it; the comparison
    // below can't tell a missing structure from an unreadable one, as both could give an empty
    // path.
    EXPECT_EQ(target.linkInfo.empty(), trip.linkInfoPath.empty());
    EXPECT_EQ(LinkInfoPathOf(target.linkInfo), trip.linkInfoPath);
}

// The drive letter comes back as a capital, and a trailing backslash is dropped from the path.
// "Jürgen" is a valid short name as it stands, but a generated one loses its accented letters:
// "Méthodologie WAS" becomes MTHODO~1. A name with no usable letters is left with "~1", as for 文書,
// and "docx" is cut to DOC. Server and share names have no short form. GUID digits may be in
// either case.
INSTANTIATE_TEST_SUITE_P(
    Paths, RoundTripTest,
    testing::Values(
        RoundTrip{"C:\\Windows\\System32\\cmd.exe", "C:\\Windows\\System32\\cmd.exe", "C:\\Windows\\System32\\cmd.exe",
                  "C:\\Windows\\System32\\cmd.exe", "1f 2f 31 31 32 "},
        RoundTrip{"C:\\Program Files\\Common Files\\read me.txt", "C:\\Program Files\\Common Files\\read me.txt",
                  "C:\\PROGRA~1\\COMMON~1\\README~1.TXT", "C:\\Program Files\\Common Files\\read me.txt",
                  "1f 2f 31 31 32 "},
        RoundTrip{"d:\\Tools\\", "D:\\Tools", "D:\\Tools", "D:\\Tools", "1f 2f 31 "},
        RoundTrip{"E:\\", "E:\\", "E:\\", "E:\\", "1f 2f "},
        RoundTrip{"C:\\Users\\Jürgen\\Café.txt", "C:\\Users\\Jürgen\\Café.txt", "C:\\Users\\Jürgen\\Café.txt",
                  "C:\\Users\\Jürgen\\Café.txt", "1f 2f 31 31 32 "},
        RoundTrip{"C:\\文書\\Отчёт за год.docx", "C:\\文書\\Отчёт за год.docx", "C:\\~1\\~1.DOC",
                  "C:\\文書\\Отчёт за год.docx", "1f 2f 31 32 "},
        RoundTrip{"\\\\server\\share", "\\\\server\\share", "\\\\server\\share", "\\\\server\\share", "1f 42 c3 "},
        RoundTrip{"\\\\server\\share\\", "\\\\server\\share", "\\\\server\\share", "\\\\server\\share", "1f 42 c3 "},
        RoundTrip{"\\\\files\\Qualité\\Méthodologie WAS\\Norme.doc", "\\\\files\\Qualité\\Méthodologie WAS\\Norme.doc",
                  "\\\\files\\Qualité\\MTHODO~1\\Norme.doc", "\\\\files\\Qualité\\Méthodologie WAS\\Norme.doc",
                  "1f 42 c3 31 32 "},
        RoundTrip{"\\\\сервер\\共有\\a.txt", "\\\\сервер\\共有\\a.txt", "\\\\сервер\\共有\\a.txt",
                  "\\\\сервер\\共有\\a.txt", "1f 42 c3 32 "},
        RoundTrip{"\\\\server\\share\\Ελληνικά", "\\\\server\\share\\Ελληνικά", "\\\\server\\share\\~1",
                  "\\\\server\\share\\Ελληνικά", "1f 42 c3 32 "},
        RoundTrip{MyComputer, "", "", "", "1f "},
        RoundTrip{RecycleBin, "", "", "", "1f "},
        RoundTrip{std::string(MyComputer) + "\\" + ControlPanel, "", "", "", "1f 2e "},
        RoundTrip{"::{645ff040-5081-101b-9f08-00aa002f954e}", "", "", "", "1f "}));

// ---------------------------------------------------------------------------
// What the items hold, byte by byte, against what Windows writes.

TEST(LinkTargetItems, DriveListHasTheRootDriveAndFileSystemItemsOfWindowsXP)
{
    Bytes list = Build("C:\\Program Files\\App.exe").idList;
    std::vector<Item> items = Items(list);
    ASSERT_EQ(items.size(), 4u);
    // The size 0x14 is 20 bytes. The first three groups of the GUID are stored with the low byte
    // first, so 20D04FE0 appears as E0 4F D0 20, while the last eight bytes keep their written
    // order.
    const Bytes root = {0x14, 0x00, 0x1F, 0x50, 0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A,
                        0x69, 0x10, 0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};
    EXPECT_EQ(items[0].bytes, root);
    // The drive item has a fixed length of 0x19 = 25 bytes: size, type, then the name at offset 3
    // with zeros up to the end.
    Bytes drive(25, 0);
    drive[0] = 0x19, drive[2] = 0x2F, drive[3] = 'C', drive[4] = ':', drive[5] = '\\';
    EXPECT_EQ(items[1].bytes, drive);

    // Directory "Program Files": 8.3 name PROGRA~1 at 14, then the version 3
    // extension block at 24 with the long name at 24 + 20.
    const Bytes& directory = items[2].bytes;
    EXPECT_EQ(directory[2], 0x31);
    EXPECT_EQ(U32At(directory, 4), 0u) << "file size";
    EXPECT_EQ(U32At(directory, 8), 0u) << "DOS date and time";
    EXPECT_EQ(U16At(directory, 12), 0x10) << "directory attribute";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&directory[14])), "PROGRA~1");
    // The item's last two bytes lead back to the extension block. "PROGRA~1" and its NUL take 9
    // bytes from 14, ending at 23, and one byte of padding moves the block to 24.
    EXPECT_EQ(U16At(directory, directory.size() - 2), 24) << "extension offset";
    // The block reaches to the very end of the item, so its size also covers the two bytes that
    // hold the extension offset.
    EXPECT_EQ(U16At(directory, 24), directory.size() - 24) << "extension size";
    EXPECT_EQ(U16At(directory, 26), 3) << "extension version";
    EXPECT_EQ(U32At(directory, 28), 0xBEEF0004u);
    // This is the field at 24 + 16, the long name's offset counted from the start of the block: 24
    // + 0x14 = 44, where the name is read below.
    EXPECT_EQ(U16At(directory, 40), 0x14);
    EXPECT_EQ(U16At(directory, 42), 0);
    const std::u16string longName = testsupport::WideAt(directory, 44);
    EXPECT_EQ(U8(longName), "Program Files");

    // File "App.exe": a valid 8.3 name stays as it is; "App.exe\0" ends at 22.
    const Bytes& file = items[3].bytes;
    EXPECT_EQ(file[2], 0x32);
    EXPECT_EQ(U16At(file, 12), 0x20) << "archive attribute";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[14])), "App.exe");
    // "App.exe" and its NUL take 8 bytes: 14 + 8 = 22 is even already, so no padding is added.
    EXPECT_EQ(U16At(file, file.size() - 2), 22);
}

TEST(LinkTargetItems, OddShortNamesArePaddedToAnEvenOffset)
{
    // "abcd\0" ends at 19: one zero byte pads the extension block to 20.
    const Bytes item = Items(Build("C:\\abcd").idList)[2].bytes;
    EXPECT_EQ(item[19], 0);
    EXPECT_EQ(U16At(item, item.size() - 2), 20);
}

// The same target as Windows XP's own "Command Prompt" link: same item types
// and sizes (the names have the same lengths), same names but for case.
TEST(LinkTargetItems, CmdExeListHasTheShapeOfTheCorpusCommandPrompt)
{
    const Bytes corpusList =
        testsupport::ReadBytes(testsupport::FixturesDir() / "idlists" / "winxp-command-prompt.bin");
    Bytes ours = Build("C:\\Windows\\System32\\cmd.exe").idList;
    std::vector<Item> theirs = Items(corpusList), mine = Items(ours);
    // The count has to match before the loop, which uses one index for both lists.
    ASSERT_EQ(mine.size(), theirs.size());
    for (SIZE_T index = 0; index < mine.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(mine[index].type, theirs[index].type);
        EXPECT_EQ(mine[index].bytes.size(), theirs[index].bytes.size());
        // In this list 0x31 and above are the directory and file items. The root and drive items
        // have no short name at 14 and no extension block, so for them type and size are the whole
        // comparison.
        if (mine[index].type >= 0x31) {
            const Bytes& a = mine[index].bytes;
            const Bytes& b = theirs[index].bytes;
            EXPECT_EQ(Lower(reinterpret_cast<const char*>(&a[14])), Lower(reinterpret_cast<const char*>(&b[14])));
            EXPECT_EQ(U16At(a, a.size() - 2), U16At(b, b.size() - 2)) << "extension offset";
            // Our offset is used in both items; the check just above reports it if theirs differs.
            // Within the block, the version is at 2 and the long name's offset at 16.
            SIZE_T extension = U16At(a, a.size() - 2);
            EXPECT_EQ(U16At(a, extension + 2), U16At(b, extension + 2)) << "version";
            EXPECT_EQ(U16At(a, extension + 16), U16At(b, extension + 16)) << "long name offset";
        }
    }
    EXPECT_EQ(Lower(PathOf(ours, false)), Lower(PathOf(corpusList, false)));
    EXPECT_EQ(Lower(PathOf(ours, true)), Lower(PathOf(corpusList, true)));
}

struct ShortNameCase {
    std::string longName;
    std::string shortName;
};
void PrintTo(const ShortNameCase& c, std::ostream* os) { *os << '"' << c.longName << '"'; }

class ShortNameTest : public testing::TestWithParam<ShortNameCase> {};

TEST_P(ShortNameTest, MakesTheNameWindowsWouldGiveTheFirstSuchFile)
{
    // The number is ~1 in every generated name: the function is given the name alone and has no
    // directory in which to look for a clash.
    EXPECT_EQ(U8(shell32::ShortName(U16(GetParam().longName))), GetParam().shortName);
}

// A name that already fits 8.3 keeps its spelling and case. Otherwise spaces, extra dots and
// characters such as + = [ ] ; , are dropped, the rest is put in capitals, the base is cut to six
// characters and the extension to three. "a.b.c" splits at its last dot into "ab" and "c", giving
// AB~1.C; "a.html" needs a new name for its extension alone, giving A~1.HTM. A leading dot starts
// no extension, so ".bashrc" becomes BASHRC~1.
INSTANTIATE_TEST_SUITE_P(
    Names, ShortNameTest,
    testing::Values(ShortNameCase{"cmd.exe", "cmd.exe"}, ShortNameCase{"desktop.ini", "desktop.ini"},
                    ShortNameCase{"ABCDEFGH.TXT", "ABCDEFGH.TXT"}, ShortNameCase{"Café", "Café"},
                    ShortNameCase{"Program Files", "PROGRA~1"}, ShortNameCase{"ABCDEFGHI", "ABCDEF~1"},
                    ShortNameCase{"a.html", "A~1.HTM"}, ShortNameCase{"a.b.c", "AB~1.C"},
                    ShortNameCase{"x+y=z.txt", "XYZ~1.TXT"}, ShortNameCase{"[1];2,3.log", "123~1.LOG"},
                    ShortNameCase{"Méthodologie WAS", "MTHODO~1"},
                    ShortNameCase{"Norme de développement JAVA.doc", "NORMED~1.DOC"},
                    ShortNameCase{".bashrc", "BASHRC~1"}, ShortNameCase{"日本.txt", "~1.TXT"},
                    ShortNameCase{"noext.", "NOEXT~1"}, ShortNameCase{"a b", "AB~1"}));

TEST(LinkTargetLinkInfo, DrivePathHasAVolumeIDAndTheWholePathAsLocalBasePath)
{
    Bytes info = Build("C:\\a.txt").linkInfo;
    // Header 0x1C, volume ID 0x11, "C:\a.txt" with its NUL 9, and 1 for the empty suffix: 0x37
    // bytes. The offsets below are running sums of these: 0x1C, then 0x2D for the path, then 0x36
    // for the suffix.
    const DWORD size = 0x1C + 0x11 + 9 + 1;
    ASSERT_EQ(info.size(), size);
    EXPECT_EQ(U32At(info, 0), size);
    EXPECT_EQ(U32At(info, 4), 0x1Cu) << "header size";
    EXPECT_EQ(U32At(info, 8), 1u) << "VolumeIDAndLocalBasePath";
    EXPECT_EQ(U32At(info, 12), 0x1Cu) << "volume ID offset";
    EXPECT_EQ(U32At(info, 16), 0x2Du) << "local base path offset";
    EXPECT_EQ(U32At(info, 20), 0u) << "no network link";
    EXPECT_EQ(U32At(info, 24), 0x36u) << "suffix offset";
    EXPECT_EQ(U32At(info, 0x1C), 0x11u) << "volume ID size";
    EXPECT_EQ(U32At(info, 0x20), 3u) << "fixed drive";
    EXPECT_EQ(U32At(info, 0x24), 0u) << "serial";
    // This offset counts from the start of the volume ID, not of the structure: 0x1C + 0x10 =
    // 0x2C. Four 4-byte fields and the label's NUL make up the 0x11 bytes.
    EXPECT_EQ(U32At(info, 0x28), 0x10u) << "label offset";
    EXPECT_EQ(info[0x2C], 0) << "empty label";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[0x2D])), "C:\\a.txt");
    EXPECT_EQ(info[0x36], 0) << "empty suffix";
}

TEST(LinkTargetLinkInfo, PathBeyondTheAnsiCodePageGetsUnicodeStrings)
{
    Bytes info = Build("C:\\日本").linkInfo;
    // The usual header of 0x1C bytes grows by two 4-byte offsets, at 0x1C and 0x20, one for the
    // UTF-16 path and one for the UTF-16 suffix.
    EXPECT_EQ(U32At(info, 4), 0x24u) << "header with the Unicode offsets";
    // The ANSI string is still written, with a question mark for each character the code page
    // lacks. A reader that ignores the UTF-16 strings gets this lossy path.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[U32At(info, 16)])), "C:\\??");
    DWORD wide = U32At(info, 0x1C), wideSuffix = U32At(info, 0x20);
    EXPECT_GT(wide, U32At(info, 24)) << "UTF-16 strings follow the ANSI ones";
    EXPECT_EQ(wide % 2, 0u);
    EXPECT_EQ(U8(testsupport::WideAt(info, wide)), "C:\\日本");
    EXPECT_EQ(U16At(info, wideSuffix), 0) << "empty UTF-16 suffix";
    // The empty suffix is just its 2-byte NUL, and nothing follows it in the structure.
    EXPECT_EQ(wideSuffix + 2, info.size());
}

TEST(LinkTargetLinkInfo, UncPathHasANetworkLinkAndTheRestAsSuffix)
{
    Bytes info = Build("\\\\Server\\Share\\dir\\file").linkInfo;
    EXPECT_EQ(U32At(info, 4), 0x1Cu);
    EXPECT_EQ(U32At(info, 8), 2u) << "CommonNetworkRelativeLinkAndPathSuffix";
    EXPECT_EQ(U32At(info, 12), 0u) << "no volume ID";
    EXPECT_EQ(U32At(info, 16), 0u) << "no local base path";
    DWORD link = U32At(info, 20);
    // The network link follows the header directly, as there is no volume ID or local path between
    // them. The offsets read from it below count from its own start.
    ASSERT_EQ(link, 0x1Cu);
    EXPECT_EQ(U32At(info, link + 4), 2u) << "ValidNetType";
    EXPECT_EQ(U32At(info, link + 8), 0x14u) << "net name offset";
    EXPECT_EQ(U32At(info, link + 12), 0u) << "no device name";
    EXPECT_EQ(U32At(info, link + 16), 0x00020000u) << "WNNC_NET_LANMAN";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[link + 0x14])), "\\\\Server\\Share");
    // 0x14 bytes of fields, then "\\Server\Share" with 14 characters and its NUL.
    EXPECT_EQ(U32At(info, link), 0x14u + 15) << "network link size";
    // The suffix has no backslash in front, so a reader has to put one between the share and the
    // suffix when it joins them.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[U32At(info, 24)])), "dir\\file");
}

// ---------------------------------------------------------------------------
// Paths that are refused.

class RefusedPathTest : public testing::TestWithParam<std::string> {};

TEST_P(RefusedPathTest, IsAnInvalidArgumentAndLeavesNoList)
{
    shell32::LinkTarget target;
    EXPECT_EQ(shell32::BuildLinkTarget(U16(GetParam()), target), E_INVALIDARG);
    // The target was fresh, so this shows that a refusal leaves no half-built list behind.
    EXPECT_TRUE(target.idList.empty());
    PIDLIST_ABSOLUTE list = reinterpret_cast<PIDLIST_ABSOLUTE>(&target);  // not null, to see it cleared
    EXPECT_EQ(SHParseDisplayName(U16(GetParam()).c_str(), nullptr, &list, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(list, nullptr);
}

// Components may not be empty, "." or "..", nor hold a slash, a tab or a reserved character. A
// drive needs a letter, a colon and a backslash, and a UNC path needs both server and share. The
// GUID cases have one digit too few, one too many, one that isn't hexadecimal, no braces, and a
// plus sign for a hyphen. Only another GUID may follow a namespace target, so a trailing backslash
// or a drive path after it is refused. The last name is one character over the limit of 255.
INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPathTest,
    testing::Values("", "relative\\file.txt", "\\rooted\\file.txt", "C:", "C:foo", "C:/dir/file", "1:\\dir",
                    "\\\\server", "\\\\server\\", "\\\\\\share", "C:\\a\\\\b", "C:\\\\", "C:\\a<b", "C:\\a>b",
                    "C:\\a:b", "C:\\a\"b", "C:\\a|b", "C:\\a?b", "C:\\a*b", "C:\\a/b", "C:\\a\tb", "C:\\.\\b",
                    "C:\\a\\..\\b", "\\\\?\\C:\\dir", "\\\\.\\pipe\\x", "::", "::{}", "::{20D04FE0-3AEA-1069-A2D8-08002B30309}",
                    "::{20D04FE0-3AEA-1069-A2D8-08002B30309DD}", "::{20D04FE0-3AEA-1069-A2D8-08002B3030XD}",
                    "::20D04FE0-3AEA-1069-A2D8-08002B30309D", "::{20D04FE0+3AEA-1069-A2D8-08002B30309D}",
                    std::string(MyComputer) + "\\", std::string(MyComputer) + "\\C:\\dir",
                    std::string(MyComputer) + "\\\\" + ControlPanel, "C:\\" + std::string(256, 'x')));

TEST(RefusedPath, ListTooLongForALinkFileIsRefused)
{
    std::string path = "C:";
    // Stops at 2000 components. Each becomes an item of 66 bytes: 24 up to the extension block, 20
    // before the long name, 20 for the name with its NUL, and 2 for the offset. That is 132000
    // bytes, far more than the 65535 that a link's 16-bit list size can count.
    while (path.size() < 20000)
        path += "\\directory";
    shell32::LinkTarget target;
    EXPECT_EQ(shell32::BuildLinkTarget(U16(path), target), E_INVALIDARG);
    EXPECT_TRUE(shell32::BuildSimpleIDList(U16(path)).empty());
    EXPECT_EQ(SHSimpleIDListFromPath(U16(path).c_str()), nullptr);
}

TEST(RefusedPath, LongestNameIsAccepted)
{
    std::string name(255, 'n');
    shell32::LinkTarget target = Build("C:\\" + name);
    EXPECT_EQ(PathOf(target.idList, false), "C:\\" + name);
    // 255 characters pass where 256 are refused, and the short name is still cut to six letters.
    EXPECT_EQ(PathOf(target.idList, true), "C:\\NNNNNN~1");
}

// ---------------------------------------------------------------------------
// Simple lists and the shell's parsers.

struct SimpleListCase {
    std::string path;
    std::string types;
    std::vector<std::string> longNames;  // of the file-system items
};
void PrintTo(const SimpleListCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class SimpleListTest : public testing::TestWithParam<SimpleListCase> {};

TEST_P(SimpleListTest, HasOneFileSystemItemForEachComponent)
{
    const SimpleListCase& test = GetParam();
    Bytes list = shell32::BuildSimpleIDList(U16(test.path));
    std::vector<Item> items = Items(list);
    EXPECT_EQ(Types(items), test.types);
    std::vector<std::string> names;
    for (const Item& item : items) {
        // The items here are all file-system items, so the last two bytes of each hold the
        // extension offset. The long name is 20 bytes into a version 3 block.
        SIZE_T extension = U16At(item.bytes, item.bytes.size() - 2);
        names.push_back(U8(testsupport::WideAt(item.bytes, extension + 20)));
    }
    EXPECT_EQ(names, test.longNames);
}

// A simple list is more lenient than a link target. A leading backslash is skipped, a doubled one
// counts as one, and "C:relative", which BuildLinkTarget refuses in its like "C:foo", is a single
// component with the colon in its name. A lone backslash has no components and so gives no items.
INSTANTIATE_TEST_SUITE_P(Paths, SimpleListTest,
                         testing::Values(SimpleListCase{"file.txt", "32 ", {"file.txt"}},
                                         SimpleListCase{"dir\\Sub Dir\\file.txt", "31 31 32 ",
                                                        {"dir", "Sub Dir", "file.txt"}},
                                         SimpleListCase{"dir\\sub\\", "31 31 ", {"dir", "sub"}},
                                         SimpleListCase{"\\rooted\\\\twice", "31 32 ", {"rooted", "twice"}},
                                         SimpleListCase{"C:relative", "32 ", {"C:relative"}},
                                         SimpleListCase{"\\", "", {}}));

TEST(SimpleList, AbsolutePathsGiveTheLinkTargetList)
{
    // For a full path the simple list isn't a bare chain of components: it begins with the root
    // and drive, network or namespace items, exactly as in a link.
    for (std::string path : {"C:\\Windows\\notepad.exe", "\\\\server\\share\\dir\\", MyComputer}) {
        Bytes simple = shell32::BuildSimpleIDList(U16(path));
        EXPECT_EQ(simple, Build(path).idList) << path;
    }
    EXPECT_TRUE(shell32::BuildSimpleIDList(u"").empty());
}

// Takes over the list: it is copied to a vector and freed here, so the caller's pointer must not
// be used afterwards.
Bytes ShellList(PIDLIST_ABSOLUTE list)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    Bytes copy(bytes, bytes + ILGetSize(list));
    ILFree(list);
    return copy;
}

TEST(PathParsers, ParseDisplayNameAndCreateFromPathGiveTheTargetList)
{
    const std::u16string path = u"C:\\Program Files\\App\\app.exe";
    Bytes expected = Build(U8(path)).idList;

    PIDLIST_ABSOLUTE list = nullptr;
    // All bits are set beforehand, so the 0 expected below must have been written by the call.
    SFGAOF attributes = 0xFFFFFFFF;
    ASSERT_EQ(SHParseDisplayName(path.c_str(), nullptr, &list, 0, &attributes), S_OK);
    EXPECT_EQ(attributes, 0u);
    EXPECT_EQ(ShellList(list), expected);

    DWORD inOut = 0xFFFFFFFF;
    ASSERT_EQ(SHILCreateFromPath(path.c_str(), &list, &inOut), S_OK);
    EXPECT_EQ(inOut, 0u);
    // ShellList frees the list each time, so the same variable can receive the next one without a
    // leak.
    EXPECT_EQ(ShellList(list), expected);
    ASSERT_EQ(SHILCreateFromPath(path.c_str(), &list, nullptr), S_OK);
    EXPECT_EQ(ShellList(list), expected);

    EXPECT_EQ(SHILCreateFromPath(u"relative", &list, nullptr), E_INVALIDARG);
    // The variable still held the address of the list freed above, so null here shows that a
    // failed call clears it.
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(SHILCreateFromPath(nullptr, &list, nullptr), E_INVALIDARG);
    EXPECT_EQ(SHParseDisplayName(path.c_str(), nullptr, nullptr, 0, nullptr), E_INVALIDARG);
}

TEST(PathParsers, SimpleIDListFromPathTakesAnyPathButAnEmptyOne)
{
    PIDLIST_ABSOLUTE list = SHSimpleIDListFromPath(u"dir\\file.txt");
    ASSERT_NE(list, nullptr);
    // The exported function must give the same bytes as the internal builder, for a relative path
    // as well.
    EXPECT_EQ(ShellList(list), shell32::BuildSimpleIDList(u"dir\\file.txt"));
    EXPECT_EQ(SHSimpleIDListFromPath(u""), nullptr);
    EXPECT_EQ(SHSimpleIDListFromPath(nullptr), nullptr);
}

// ---------------------------------------------------------------------------
// Lists and LinkInfo structures from untrusted files.

Bytes FileSystemItem(BYTE type, const std::string& shortName, WORD version, SIZE_T longNameOffset,
                     const std::u16string& longName)
{
    // The size is filled in last. The bytes between the type and the short name at 14, which hold
    // file size, date and attributes, stay zero.
    Bytes item = {0, 0, type, 0};
    item.resize(14, 0);
    testsupport::PutText(item, shortName);
    if (item.size() % 2)
        item.push_back(0);
    SIZE_T extension = item.size();
    // The block holds its size, the version, the signature, zeros up to the long name, the name
    // with its NUL, and finally the block's own offset in the item. The field at 16 that would
    // give the long name's offset stays zero, so a reader has to go by the version.
    Bytes block;
    testsupport::PutU16(block, 0);
    testsupport::PutU16(block, version);
    testsupport::PutU32(block, 0xBEEF0004);
    block.resize(longNameOffset, 0);
    for (char16_t unit : longName)
        testsupport::PutU16(block, unit);
    testsupport::PutU16(block, 0);
    testsupport::PutU16(block, static_cast<unsigned>(extension));
    // Just the low byte of each size is written, so the block and the whole item must stay below
    // 256 bytes.
    block[0] = static_cast<BYTE>(block.size());
    item.insert(item.end(), block.begin(), block.end());
    item[0] = static_cast<BYTE>(item.size());
    return item;
}

// The root comes from the code under test, while the drive item comes from the test's own builder.
Bytes RootItem() { return Items(shell32::BuildSimpleIDList(U16(MyComputer)))[0].bytes; }
Bytes DriveItem() { return linkbuild::DriveItem(0x2F, "C:\\"); }

// Windows 7, 8 and 10 keep the long name further into the extension block.
TEST(UntrustedIDList, LongNamesOfEveryExtensionVersionAreFound)
{
    // Each pair is a block version and the place of the long name within that block. The second
    // check shows that the short name doesn't depend on the version.
    for (auto [version, offset] : std::vector<std::pair<WORD, SIZE_T>>{{3, 0x14}, {7, 0x26}, {8, 0x2A}, {9, 0x2E}}) {
        Bytes list = IDList({RootItem(), DriveItem(), FileSystemItem(0x31, "LONGDI~1", version, offset, u"Long Dir")});
        EXPECT_EQ(PathOf(list, false), "C:\\Long Dir") << version;
        EXPECT_EQ(PathOf(list, true), "C:\\LONGDI~1") << version;
    }
}

struct UntrustedList {
    std::string name;
    std::function<Bytes()> list;  // built in the test, by the code under test
    // Empty when the list is refused or names no path in the file system.
    std::string longPath;
};
void PrintTo(const UntrustedList& c, std::ostream* os) { *os << c.name; }

class UntrustedIDListTest : public testing::TestWithParam<UntrustedList> {};

TEST_P(UntrustedIDListTest, IsReadWithinItsBounds)
{
    const UntrustedList& test = GetParam();
    const Bytes list = test.list();
    // An exact-size copy, so that the sanitizers see any read past it.
    std::unique_ptr<BYTE[]> copy(new BYTE[list.size()]);
    BYTE* bytes = copy.get();
    std::copy(list.begin(), list.end(), bytes);
    EXPECT_EQ(U8(shell32::PathFromIDList(bytes, list.size(), false)), test.longPath);
    // Read again for the short names just to catch a read out of bounds; the result isn't
    // compared.
    shell32::PathFromIDList(bytes, list.size(), true);
}

Bytes WithByte(Bytes bytes, SIZE_T offset, BYTE value)
{
    // at() throws if the offset lies past the end, so a wrong offset in a case fails the test
    // instead of writing outside the vector.
    bytes.at(offset) = value;
    return bytes;
}

Bytes Truncated(Bytes bytes, SIZE_T size)
{
    // Meant for sizes below the present one; a larger size would add zero bytes instead.
    bytes.resize(size);
    return bytes;
}

// The cases patch this item by fixed offsets. "FILE~1.TXT" with its NUL ends at 25, so the
// extension block starts at 26, with its version at 28 and its signature at 30. Another short name
// length would move them all.
Bytes GoodFile() { return FileSystemItem(0x32, "FILE~1.TXT", 3, 0x14, u"file name.txt"); }

// Damage to the extension block costs just the long name, and the path falls back to FILE~1.TXT.
// Damage to the list, or a wrong order of items, gives no path at all, not the part read so far.
// Cut at 50 bytes, for example, the root and drive are whole (20 + 25 = 45), yet the result is
// empty and not "C:\". A missing end marker is accepted. The unterminated long name is made by
// overwriting its NUL, which lies just before the final two-byte offset.
INSTANTIATE_TEST_SUITE_P(
    Lists, UntrustedIDListTest,
    testing::Values(
        UntrustedList{"good", [] { return IDList({RootItem(), DriveItem(), GoodFile()}); }, "C:\\file name.txt"},
        UntrustedList{"no end marker", [] { return RootItem() + DriveItem() + GoodFile(); }, "C:\\file name.txt"},
        UntrustedList{"empty", [] { return Bytes{}; }, ""},
        UntrustedList{"end marker only", [] { return Bytes{0, 0}; }, ""},
        UntrustedList{"one byte", [] { return Bytes{0x14}; }, ""},
        UntrustedList{"item past the end", [] { return Truncated(IDList({RootItem(), DriveItem(), GoodFile()}), 50); }, ""},
        UntrustedList{"item of size 1", [] { return IDList({RootItem(), {1}}); }, ""},
        UntrustedList{"item of size 2", [] { return IDList({RootItem(), {2, 0}}); }, ""},
        UntrustedList{"drive without root", [] { return IDList({DriveItem(), GoodFile()}); }, ""},
        UntrustedList{"file without root", [] { return IDList({GoodFile()}); }, ""},
        UntrustedList{"root then file", [] { return IDList({RootItem(), GoodFile()}); }, ""},
        UntrustedList{"root then delegate item", [] { return IDList({RootItem(), {6, 0, 0, 0, 0, 0}}); }, ""},
        UntrustedList{"drive alone", [] { return IDList({RootItem(), DriveItem()}); }, "C:\\"},
        UntrustedList{"drive letter not a letter", [] { return IDList({RootItem(), WithByte(DriveItem(), 3, '1')}); }, ""},
        UntrustedList{"short drive item", [] { return IDList({RootItem(), {5, 0, 0x2F, 'C', ':'}}); }, ""},
        // A drive name without its NUL is no volume, as the item classifier has it.
        UntrustedList{"drive name without terminator", [] { return IDList({RootItem(), {6, 0, 0x2F, 'C', ':', '\\'}}); }, ""},
        UntrustedList{"root item longer than its GUID",
                      [] { return IDList({WithByte(RootItem() + Bytes{0, 0}, 0, 22), DriveItem(), GoodFile()}); }, ""},
        UntrustedList{"unknown extension version", [] { return IDList({RootItem(), DriveItem(), WithByte(GoodFile(), 28, 5)}); },
                      "C:\\FILE~1.TXT"},
        UntrustedList{"wrong signature", [] { return IDList({RootItem(), DriveItem(), WithByte(GoodFile(), 30, 5)}); },
                      "C:\\FILE~1.TXT"},
        UntrustedList{"extension offset past the item",
                      [] { return IDList({RootItem(), DriveItem(), WithByte(GoodFile(), GoodFile().size() - 2, 0xF0)}); },
                      "C:\\FILE~1.TXT"},
        UntrustedList{"extension size past the item", [] { return IDList({RootItem(), DriveItem(), WithByte(GoodFile(), 26, 0xF0)}); },
                      "C:\\FILE~1.TXT"},
        UntrustedList{"long name without terminator",
                      [] { return IDList({RootItem(), DriveItem(), WithByte(WithByte(GoodFile(), GoodFile().size() - 4, 'x'),
                                                                GoodFile().size() - 3, 0)}); },
                      "C:\\FILE~1.TXT"},
        UntrustedList{"short name without terminator", [] { return IDList({RootItem(), DriveItem(), {18, 0, 0x32, 0, 0, 0, 0, 0, 0, 0,
                                                                                        0, 0, 0, 0, 'A', 'B', 'C', 'D'}}); },
                      ""},
        UntrustedList{"network root alone", [] { return IDList({Items(shell32::BuildSimpleIDList(u"\\\\s\\t"))[0].bytes}); },
                      ""},
        UntrustedList{"network item without terminator",
                      [] { return IDList({Items(shell32::BuildSimpleIDList(u"\\\\s\\t"))[0].bytes, {8, 0, 0x42, 0, 0x80, '\\', '\\', 's'}}); },
                      ""},
        UntrustedList{"network item that is no share",
                      [] { return IDList({Items(shell32::BuildSimpleIDList(u"\\\\s\\t"))[0].bytes, {9, 0, 0x47, 0, 0, 'A', 'l', 'l', 0}}); },
                      ""},
        UntrustedList{"GUID item after a drive",
                      [] { return IDList({RootItem(), DriveItem(), Items(Build(std::string(MyComputer) + "\\" + ControlPanel).idList)[1].bytes}); },
                      ""}),
    testsupport::CaseName());

struct UntrustedInfo {
    std::string name;
    std::function<Bytes()> info;  // built in the test, by the code under test
    // Empty when the structure is refused.
    std::string path;
};
void PrintTo(const UntrustedInfo& c, std::ostream* os) { *os << c.name; }

class UntrustedLinkInfoTest : public testing::TestWithParam<UntrustedInfo> {};

TEST_P(UntrustedLinkInfoTest, IsReadWithinItsBounds)
{
    const UntrustedInfo& test = GetParam();
    const Bytes info = test.info();
    // An exact-size copy, so that the sanitizers see any read past it.
    std::unique_ptr<BYTE[]> copy(new BYTE[info.size()]);
    BYTE* bytes = copy.get();
    std::copy(info.begin(), info.end(), bytes);
    EXPECT_EQ(U8(shell32::PathFromLinkInfo(bytes, info.size())), test.path);
}

Bytes WithU32(Bytes bytes, SIZE_T offset, DWORD value)
{
    // Stores the value with its low byte first, as the structure's fields are: 0x1000 becomes 00
    // 10 00 00.
    for (int index = 0; index < 4; ++index)
        bytes.at(offset + index) = static_cast<BYTE>(value >> (8 * index));
    return bytes;
}

Bytes LocalInfo() { return Build("C:\\dir\\file.txt").linkInfo; }
// The network link starts at 0x1C here, right after the short header, so its size is patched at
// 0x1C and its net name offset at 0x1C + 8.
Bytes NetworkInfo() { return Build("\\\\server\\share\\dir").linkInfo; }
// The Cyrillic server name calls for the header of 0x24 bytes, which moves the network link to
// 0x24; the offset of its UTF-16 net name is at 0x14 within the link.
Bytes UnicodeNetworkInfo() { return Build("\\\\сервер\\share\\dir").linkInfo; }

// One bad size or offset is enough to refuse the whole structure. In "both kinds" the flags claim
// a local path as well, and its offset 0x32 is aimed two bytes into the net name, which starts at
// 0x1C + 0x14 = 0x30. The local path is then "server\share" without its backslashes, and the
// suffix "dir" is joined to it, so the result shows which of the two was used.
INSTANTIATE_TEST_SUITE_P(
    Structures, UntrustedLinkInfoTest,
    testing::Values(
        UntrustedInfo{"local", [] { return LocalInfo(); }, "C:\\dir\\file.txt"},
        UntrustedInfo{"network", [] { return NetworkInfo(); }, "\\\\server\\share\\dir"},
        UntrustedInfo{"empty", [] { return Bytes{}; }, ""},
        UntrustedInfo{"header only", [] { return Truncated(LocalInfo(), 0x1C); }, ""},
        UntrustedInfo{"size past the buffer", [] { return WithU32(LocalInfo(), 0, 0x1000); }, ""},
        UntrustedInfo{"size below the header", [] { return WithU32(LocalInfo(), 0, 8); }, ""},
        UntrustedInfo{"header size past the structure", [] { return WithU32(LocalInfo(), 4, 0x100); }, ""},
        UntrustedInfo{"header size too small", [] { return WithU32(LocalInfo(), 4, 0x10); }, ""},
        UntrustedInfo{"base path offset past the end", [] { return WithU32(LocalInfo(), 16, 0x1000); }, ""},
        UntrustedInfo{"base path offset into the header", [] { return WithU32(LocalInfo(), 16, 4); }, ""},
        UntrustedInfo{"suffix offset past the end", [] { return WithU32(LocalInfo(), 24, 0xFFFFFFFF); }, ""},
        UntrustedInfo{"base path without terminator", [] { return WithByte(Truncated(LocalInfo(), LocalInfo().size() - 1),
                                                               LocalInfo().size() - 2, 'x'); },
                      ""},
        UntrustedInfo{"no flags", [] { return WithU32(LocalInfo(), 8, 0); }, ""},
        UntrustedInfo{"both kinds, local wins", [] { return WithU32(WithU32(NetworkInfo(), 8, 3), 16, 0x32); }, "server\\share\\dir"},
        UntrustedInfo{"network link past the end", [] { return WithU32(NetworkInfo(), 20, 0x1000); }, ""},
        UntrustedInfo{"network link size past the end", [] { return WithU32(NetworkInfo(), 0x1C, 0x1000); }, ""},
        UntrustedInfo{"network link too small", [] { return WithU32(NetworkInfo(), 0x1C, 8); }, ""},
        UntrustedInfo{"net name past the link", [] { return WithU32(NetworkInfo(), 0x1C + 8, 0x100); }, ""},
        UntrustedInfo{"unicode net name", [] { return UnicodeNetworkInfo(); }, "\\\\сервер\\share\\dir"},
        UntrustedInfo{"unicode net name past the link", [] { return WithU32(UnicodeNetworkInfo(), 0x24 + 0x14, 0x1000); }, ""}),
    testsupport::CaseName());

// ---------------------------------------------------------------------------
// An independent reader of link files reads our targets.

struct LnkinfoCase {
    std::string path;
    std::string label;  // the line that names the path
    // Short and long names cover the file-system items alone, so server and share don't appear in
    // them.
    std::vector<std::string> shortNames;
    std::vector<std::string> longNames;
};
void PrintTo(const LnkinfoCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class LnkinfoTest : public testing::TestWithParam<LnkinfoCase> {};

TEST_P(LnkinfoTest, ReadsThePathAndTheNamesOfOurLink)
{
    REQUIRE_LNKINFO();
    const LnkinfoCase& test = GetParam();
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "target.lnk", MinimalLink(Build(test.path)));
    testsupport::RunResult run = testsupport::Run({testsupport::LnkinfoProgram(), (dir / "target.lnk").string()});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Comparing with a vector of one also requires that the label occurs exactly once. The path
    // must come back unchanged, so each case is written in the form the builder keeps, with a
    // capital drive letter and no trailing backslash.
    EXPECT_EQ(LnkinfoValues(run.out, test.label), std::vector<std::string>{test.path}) << run.out;
    EXPECT_EQ(LnkinfoValues(run.out, "Name"), test.shortNames) << run.out;
    EXPECT_EQ(LnkinfoValues(run.out, "Long name"), test.longNames) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LnkinfoTest,
    testing::Values(
        LnkinfoCase{"C:\\Windows\\System32\\cmd.exe", "Local path", {"Windows", "System32", "cmd.exe"},
                    {"Windows", "System32", "cmd.exe"}},
        LnkinfoCase{"C:\\Program Files\\Mozilla Firefox\\firefox.exe", "Local path",
                    {"PROGRA~1", "MOZILL~1", "firefox.exe"}, {"Program Files", "Mozilla Firefox", "firefox.exe"}},
        LnkinfoCase{"C:\\Users\\Jürgen\\Größe.txt", "Local path", {"Users", "Jürgen", "Größe.txt"},
                    {"Users", "Jürgen", "Größe.txt"}},
        LnkinfoCase{"C:\\Документы\\отчёт.txt", "Local path", {"~1", "~1.TXT"}, {"Документы", "отчёт.txt"}},
        LnkinfoCase{"\\\\fileserver\\public\\Read Me.txt", "Network path", {"README~1.TXT"}, {"Read Me.txt"}},
        LnkinfoCase{"\\\\fileserver\\共有\\a.txt", "Network path", {"a.txt"}, {"a.txt"}}));

// ---------------------------------------------------------------------------
// The corpus: every list and LinkInfo structure of real links.

// The ID list and the LinkInfo of a corpus file, as far as the file holds
// them; files that are no links give neither.
testsupport::LinkSections ReadSections(const Bytes& file)
{
    // The first field of a link is its header size, 0x4C = 76. Checking the length first keeps
    // U32At from reading a file shorter than that field.
    if (file.size() < 76 || U32At(file, 0) != 0x4C)
        return {};
    return testsupport::ReadLinkSections(file);
}

// Every corpus file: its lnkinfo path (local or network), and ours.
TEST(Corpus, PathsOfEveryListAndLinkInfoAgreeWithLnkinfo)
{
    REQUIRE_CORPUS();
    REQUIRE_LNKINFO();
    int compared = 0;
    std::vector<std::string> listDisagreements, linkInfoDisagreements;
    for (const testsupport::fs::path& file : testsupport::CorpusFiles()) {
        const testsupport::LinkSections link = ReadSections(testsupport::ReadBytes(file));
        const bool hasIDList = link.flags & testsupport::HasIDList, hasLinkInfo = !link.linkInfo.empty();
        // Exact-size copies for the sanitizers.
        std::vector<BYTE> list(link.idList), info(link.linkInfo);
        // The parsers run on every file before any is skipped, so that damaged lists and
        // structures are read under the sanitizers too, even where there is nothing to compare.
        std::string fromList = U8(shell32::PathFromIDList(list.data(), list.size(), false));
        shell32::PathFromIDList(list.data(), list.size(), true);
        std::string fromInfo = U8(shell32::PathFromLinkInfo(info.data(), info.size()));
        if (!hasLinkInfo && !hasIDList)
            continue;
        // The exit code isn't checked: a file for which lnkinfo prints no path is skipped below,
        // whatever the reason.
        testsupport::RunResult run = testsupport::Run({testsupport::LnkinfoProgram(), file.string()});
        std::vector<std::string> local = LnkinfoValues(run.out, "Local path");
        std::vector<std::string> network = LnkinfoValues(run.out, "Network path");
        // A local path is preferred to a network path when lnkinfo prints both, in line with the
        // "both kinds, local wins" case above.
        std::string theirs = !local.empty() ? local[0] : !network.empty() ? network[0] : "";
        if (theirs.empty())
            continue;
        std::string name = file.filename().string();
        // The LinkInfo path must match exactly, while the list's path may differ in case.
        if (fromInfo != theirs && hasLinkInfo)
            linkInfoDisagreements.push_back(name + ": " + fromInfo + " | lnkinfo " + theirs);
        // An empty path from the list isn't counted as a disagreement, since a list may name a
        // target outside the file system. The counter covers comparisons of lists, not of LinkInfo
        // structures.
        if (!fromList.empty()) {
            ++compared;
            if (Lower(fromList) != Lower(theirs))
                listDisagreements.push_back(name + ": " + fromList + " | lnkinfo " + theirs);
        }
    }
    auto print = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += "  " + line + "\n";
        return text;
    };
    // Without this the test would pass with two empty vectors if no list had been compared at all.
    // Disagreements are collected, not asserted one by one, so that a single run shows every file
    // concerned.
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(linkInfoDisagreements.empty()) << print(linkInfoDisagreements);
    EXPECT_TRUE(listDisagreements.empty()) << print(listDisagreements);
}

}  // namespace
