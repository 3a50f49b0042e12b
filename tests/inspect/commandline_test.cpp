// Inspect's command line: files named or found in folders, standard input,
// damaged and foreign files, and the exit status.

#include <unistd.h>

#include "inspectlinks.h"

namespace {

using namespace inspecttest;

Bytes GoodLink()
{
    LinkSpec spec;
    spec.flags |= 0x2;
    spec.linkInfo = LocalLinkInfo("C:\\Windows\\notepad.exe");
    return spec.Build();
}

std::vector<std::string> Paths(const Inspection& inspection)
{
    std::vector<std::string> paths;
    for (const std::string& line : inspection.lines)
        paths.push_back(At(line, "/path"));
    return paths;
}

TEST(InspectCommandLine, WithoutAPathPrintsTheUsageAndFails)
{
    testsupport::RunResult run = testsupport::RunTrellick({"Inspect"});
    EXPECT_EQ(run.exitCode, 87);
    EXPECT_EQ(run.out.rfind("trellick <Create|Dump|RemoveDatablock> <LnkFile> [Options]\n", 0), 0u) << run.out;
}

// Links are found by their header whatever their names, in byte order of the
// names, in folders below; other files and symbolic links to folders are
// passed over, a symbolic link to a link is taken.
TEST(InspectCommandLine, WalksAFolderInByteOrder)
{
    testsupport::TempDir dir;
    const fs::path root = dir / "walk";
    fs::create_directories(root / "sub");
    fs::create_directories(dir / "elsewhere");
    testsupport::WriteBytes(root / "b.lnk", GoodLink());
    testsupport::WriteBytes(root / "Z.dat", GoodLink());
    testsupport::WriteBytes(root / "notes.txt", {'h', 'i'});
    testsupport::WriteBytes(root / "sub" / "c.test", GoodLink());
    testsupport::WriteBytes(dir / "elsewhere" / "hidden.lnk", GoodLink());
    fs::create_directory_symlink(dir / "elsewhere", root / "a-folder-link");
    fs::create_symlink(root / "b.lnk", root / "y-file-link");

    const Inspection inspection = Inspect({root.string()});
    const std::string base = "\"" + root.string() + "/";
    EXPECT_EQ(Paths(inspection), (std::vector<std::string>{base + "Z.dat\"", base + "b.lnk\"", base + "sub/c.test\"",
                                                           base + "y-file-link\""}));
    EXPECT_EQ(inspection.exitCode, 0);
    EXPECT_EQ(inspection.err, "");
    // The same input gives the same bytes.
    EXPECT_EQ(Inspect({root.string()}).out, inspection.out);
}

TEST(InspectCommandLine, AnEmptyFolderGivesNothing)
{
    testsupport::TempDir dir;
    const Inspection inspection = Inspect({dir.path().string()});
    EXPECT_EQ(inspection.out, "");
    EXPECT_EQ(inspection.exitCode, 0);
}

struct BrokenFile {
    std::string name;
    Bytes bytes;
    std::string result;
    std::string section;
    std::string header;  // the header part of the record: what was read before the damage
};
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }

class BrokenFileTest : public testing::TestWithParam<BrokenFile> {};

// A named file is always reported: its record tells why it could not be read
// whole, keeps what came before, and the run fails.
TEST_P(BrokenFileTest, IsReportedWithItsError)
{
    testsupport::TempDir dir;
    int exitCode = 0;
    const std::string record = RecordOf(dir, GetParam().bytes, &exitCode);
    EXPECT_EQ(At(record, "/error/result"), "\"" + GetParam().result + "\"") << record;
    EXPECT_EQ(At(record, "/error/section"), "\"" + GetParam().section + "\"") << record;
    EXPECT_NE(At(record, "/error/message"), "\"?\"");
    EXPECT_EQ(At(record, "/header").substr(0, GetParam().header.size()), GetParam().header);
    EXPECT_EQ(At(record, "/findings/0/code"), "\"damaged\"");
    EXPECT_EQ(exitCode, 1);
}

Bytes Cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// A property store whose one storage is of the version given, with no properties.
Bytes PropertyStorageLink(unsigned long version)
{
    LinkSpec spec;
    spec.blocks = {linkbuild::Block(0xA0000009, linkbuild::U32(28) + linkbuild::U32(version) + linkbuild::Zeros(16) +
                                                    linkbuild::U32(0) + linkbuild::U32(0))};
    return spec.Build();
}

INSTANTIATE_TEST_SUITE_P(
    Inspect, BrokenFileTest,
    testing::Values(BrokenFile{"NotALink", {'P', 'K', 3, 4, 0, 0}, "0x8007000B", "header", "null"},
                    BrokenFile{"EmptyFile", {}, "0x80070026", "header", "null"},
                    BrokenFile{"HeaderCut", Cut(GoodLink(), 40), "0x80070026", "header", "null"},
                    BrokenFile{"LinkInfoCut", Cut(GoodLink(), 100), "0x80070026", "link_info",
                               R"({"link_flags":{"value":130,)"},
                    // Only version "1SPS" is read; "2SPS" is not taken as one.
                    BrokenFile{"PropertyStorageOfAnotherVersion", PropertyStorageLink(0x53505332), "0x8007000D",
                               "extra_data", R"({"link_flags":{"value":128,)"}),
    testsupport::CaseName());

TEST(InspectCommandLine, AMissingFileIsReportedAsUnreadable)
{
    testsupport::TempDir dir;
    const Inspection inspection = Inspect({(dir / "absent.lnk").string()});
    ASSERT_EQ(inspection.lines.size(), 1u);
    EXPECT_EQ(At(inspection.lines[0], "/error"),
              R"({"result":"0x80070002","message":"The system cannot find the file specified.","section":"file","offset":0})");
    EXPECT_EQ(inspection.exitCode, 1);
}

// One good link among damaged and foreign files named together: one record
// each, in the order given, and the run fails.
TEST(InspectCommandLine, MixedFilesGiveOneRecordEach)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "good.lnk", GoodLink());
    testsupport::WriteBytes(dir / "cut.lnk", Cut(GoodLink(), 90));
    testsupport::WriteBytes(dir / "text.txt", {'t'});
    const Inspection inspection =
        Inspect({(dir / "good.lnk").string(), (dir / "cut.lnk").string(), (dir / "text.txt").string()});
    ASSERT_EQ(inspection.lines.size(), 3u);
    EXPECT_EQ(At(inspection.lines[0], "/error"), "null");
    EXPECT_EQ(At(inspection.lines[1], "/error/section"), "\"link_info\"");
    EXPECT_EQ(At(inspection.lines[2], "/error/section"), "\"header\"");
    EXPECT_EQ(inspection.exitCode, 1);
    // In a folder, the text file is passed over; the cut link still fails the run.
    const Inspection walked = Inspect({dir.path().string()});
    EXPECT_EQ(walked.lines.size(), 2u);
    EXPECT_EQ(walked.exitCode, 1);
}

TEST(InspectCommandLine, ReadsStandardInputFromAPipe)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "good.lnk", GoodLink());
    const std::string file = (dir / "good.lnk").string();
    testsupport::RunResult piped =
        testsupport::Run({"/bin/sh", "-c", "cat '" + file + "' | '" + testsupport::TrellickBinary() + "' Inspect -"});
    const Inspection named = Inspect({file});
    ASSERT_EQ(named.lines.size(), 1u);
    EXPECT_EQ(piped.exitCode, 0);
    // The same record, but for the path and the file system's part, which a pipe has not.
    std::string expected = named.out;
    expected.replace(expected.find(file), file.size(), "-");
    const std::size_t fileSystem = expected.find("\"file_system\":{") + 14;
    expected.replace(fileSystem, expected.find(",\"code_page\":") - fileSystem, "null");
    EXPECT_EQ(piped.out, expected);
}

TEST(InspectCommandLine, RefusesStandardInputOverTheLimit)
{
    testsupport::RunResult piped = testsupport::Run(
        {"/bin/sh", "-c", "head -c 67108865 /dev/zero | '" + testsupport::TrellickBinary() + "' Inspect -"});
    EXPECT_EQ(At(piped.out, "/error/result"), "\"0x800700DF\"") << piped.out.substr(0, 300);
    EXPECT_EQ(piped.exitCode, 1);
}

struct OptionCase {
    std::string name;
    std::vector<std::string> words;  // before the link's path
    int exitCode;
    std::string out;  // the start of standard output; the record's path when empty
};
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class InspectOptionTest : public testing::TestWithParam<OptionCase> {};

// Options come before the paths, and "--" ends them; anything else that
// starts with "-" there is a command-line error, as is a value an option does
// not take, and a command line of options without a path.
TEST_P(InspectOptionTest, IsReadOrRefused)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "good.lnk", GoodLink());
    std::vector<std::string> args{"Inspect"};
    args.insert(args.end(), GetParam().words.begin(), GetParam().words.end());
    if (GetParam().name != "OnlyOptions")
        args.push_back((dir / "good.lnk").string());
    const testsupport::RunResult run = testsupport::RunTrellick(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    const std::string expected =
        GetParam().out.empty() ? "{\"path\":\"" + (dir / "good.lnk").string() + "\"," : GetParam().out;
    EXPECT_EQ(run.out.substr(0, expected.size()), expected) << run.out;
}

const char ErrorLine[] = "Error 87 The parameter is incorrect.\n";

INSTANTIATE_TEST_SUITE_P(
    Inspect, InspectOptionTest,
    testing::Values(OptionCase{"Format", {"--format", "jsonl"}, 0, ""},
                    OptionCase{"FormatWithEquals", {"--format=jsonl"}, 0, ""},
                    OptionCase{"Jobs", {"--jobs", "3"}, 0, ""},
                    OptionCase{"JobsWithEquals", {"--jobs=1", "--format", "jsonl"}, 0, ""},
                    OptionCase{"EndOfOptions", {"--jobs", "2", "--"}, 0, ""},
                    OptionCase{"UnknownOption", {"--recursive"}, 87, ErrorLine},
                    OptionCase{"SingleDash", {"-j", "2"}, 87, ErrorLine},
                    OptionCase{"UnknownFormat", {"--format", "xml"}, 87, ErrorLine},
                    OptionCase{"NoJobs", {"--jobs", "0"}, 87, ErrorLine},
                    OptionCase{"JobsNotANumber", {"--jobs", "2x"}, 87, ErrorLine},
                    OptionCase{"NegativeJobs", {"--jobs=-1"}, 87, ErrorLine},
                    OptionCase{"TooManyJobs", {"--jobs", "99999999999"}, 87, ErrorLine},
                    OptionCase{"EmptyValue", {"--jobs="}, 87, ErrorLine},
                    OptionCase{"CodePage", {"--codepage", "936"}, 0, ""},
                    OptionCase{"CodePageAuto", {"--codepage=auto"}, 0, ""},
                    OptionCase{"UnknownCodePage", {"--codepage", "1234"}, 87, ErrorLine},
                    OptionCase{"CodePageNotANumber", {"--codepage", "utf8"}, 87, ErrorLine},
                    OptionCase{"CodePageTooLarge", {"--codepage", "4295033252"}, 87, ErrorLine},
                    OptionCase{"OnlyOptions", {"--jobs", "2"}, 87,
                               "trellick <Create|Dump|RemoveDatablock> <LnkFile> [Options]\n"}),
    testsupport::CaseName());

// After "--", and after the first path, a word is a path whatever it starts with.
TEST(InspectCommandLine, WordsAfterThePathsArePaths)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "good.lnk", GoodLink());
    const Inspection inspection = Inspect({"--", (dir / "good.lnk").string(), "--jobs", "-x"});
    EXPECT_EQ(Paths(inspection), (std::vector<std::string>{"\"" + (dir / "good.lnk").string() + "\"",
                                                           "\"--jobs\"", "\"-x\""}));
    EXPECT_EQ(At(inspection.lines[1], "/error/result"), "\"0x80070002\"");
    EXPECT_EQ(inspection.exitCode, 1);
}

// A folder named with a trailing "/" gives its files' paths with one "/";
// a file with a link's header size but another class is no link there, and
// reported as none when named.
TEST(InspectCommandLine, FindsLinksByTheirWholeHeader)
{
    testsupport::TempDir dir;
    const fs::path root = dir / "walk";
    fs::create_directory(root);
    testsupport::WriteBytes(root / "a.lnk", GoodLink());
    Bytes otherClass = GoodLink();
    otherClass[4] ^= 0x01;  // the class ID's first byte
    testsupport::WriteBytes(root / "b.lnk", otherClass);
    const Inspection inspection = Inspect({root.string() + "/"});
    EXPECT_EQ(Paths(inspection), (std::vector<std::string>{"\"" + root.string() + "/a.lnk\""}));
    EXPECT_EQ(inspection.exitCode, 0);
    const Inspection named = Inspect({(root / "b.lnk").string()});
    ASSERT_EQ(named.lines.size(), 1u);
    EXPECT_EQ(At(named.lines[0], "/error/result"), "\"0x8007000B\"");
}

// A name that is not UTF-8 shows its bytes as \xHH; the line stays valid.
TEST(InspectCommandLine, ShowsANameThatIsNotUtf8ByItsBytes)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "caf\xE9.lnk", GoodLink());
    const Inspection inspection = Inspect({dir.path().string()});
    ASSERT_EQ(inspection.lines.size(), 1u);
    EXPECT_EQ(At(inspection.lines[0], "/path"), "\"" + dir.path().string() + "/caf\\\\xe9.lnk\"");
}

// The name a<0xFF> and the name spelled with the text a\xff have one path
// text; path_bytes tells them apart, and is null for a name that is UTF-8.
TEST(InspectCommandLine, TellsANameThatIsNotUtf8FromItsLookAlike)
{
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "a\xFF", GoodLink());
    testsupport::WriteBytes(dir / "a\\xff", GoodLink());
    const Inspection inspection = Inspect({dir.path().string()});
    ASSERT_EQ(inspection.lines.size(), 2u);
    EXPECT_EQ(At(inspection.lines[0], "/path"), At(inspection.lines[1], "/path"));
    std::string hex;
    for (const unsigned char byte : dir.path().string() + "/a\xFF") {
        static constexpr char Digits[] = "0123456789abcdef";
        hex += {Digits[byte >> 4], Digits[byte & 0xF]};
    }
    // Byte order of the names: '\\' (0x5C) before 0xFF.
    EXPECT_EQ(At(inspection.lines[0], "/path_bytes"), "null");
    EXPECT_EQ(At(inspection.lines[1], "/path_bytes"), "\"" + hex + "\"");
    EXPECT_EQ(At(inspection.lines[1], "/kind"), "\"link\"");
}

}  // namespace
