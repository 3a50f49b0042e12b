// Command lines that Create accepts: exit status 0, nothing printed, and what
// the saved link holds, read back from its bytes.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "createrun.h"
#include "linkfilereader.h"

namespace {

using namespace testsupport;
using createtest::LinkFile;
using createtest::PathOfLength;
using createtest::RunCreate;
using createtest::U32At;

// The three signatures are keys into LinkFile::blocks, where ReadLinkFile puts each extra data
// block.
constexpr unsigned SpecialFolderSig = 0xA0000005;
constexpr unsigned EnvTargetSig = 0xA0000001;
constexpr unsigned EnvIconSig = 0xA0000007;
// Its target list must have at least three items, or the rows that use SpecialFolderAtItem stop at
// their first assertion.
const std::string Target = "C:\\Windows\\System32\\cmd.exe";

// One command line that must succeed, with the check to run on the link it saves. The label
// doubles as the test name, so it must be unique and made of letters, digits and underscores.
struct Accepted {
    std::string label;
    std::vector<std::string> options;
    std::function<void(const LinkFile&)> check;
};

// The special folder block holds this CSIDL and this offset.
std::function<void(const LinkFile&)> SpecialFolder(unsigned csidl, unsigned offset)
{
    // The values are captured by copy because the returned check runs long after this call, when
    // the parameters are gone. The other builders below do the same.
    return [=](const LinkFile& link) {
        // This has to be an ASSERT: it leaves the check before at() would throw for a missing
        // block.
        ASSERT_EQ(link.blocks.count(SpecialFolderSig), 1u);
        const Bytes& block = link.blocks.at(SpecialFolderSig);
        EXPECT_EQ(block.size(), 16u);
        // The block keeps its size field and signature in the first 8 bytes, so the folder number
        // is at 8 and the offset at 12.
        EXPECT_EQ(U32At(block, 8), csidl);
        EXPECT_EQ(U32At(block, 12), offset);
    };
}

// The offset of the first `items` items of the link's list (all of it when shorter).
std::function<void(const LinkFile&)> SpecialFolderAtItem(unsigned csidl, size_t items)
{
    return [=](const LinkFile& link) {
        // Three items are the most that a row counts without meaning the whole list, so a shorter
        // list would let the limit below hide a wrong count.
        ASSERT_GE(link.items.size(), 3u) << "the target list lacks the items to count";
        // A count past the end means the whole list: -9 and 0x80000000 both come down to the
        // number of items. For items of 20, 25 and 80 bytes, a count of 2 gives offset 45 and a
        // count of 9 gives 125, the end marker not included.
        const size_t counted = std::min(items, link.items.size());
        const unsigned offset = std::accumulate(link.items.begin(), link.items.begin() + counted, 0u);
        // The offset is known only once the link has been read, so the fixed-offset check is built
        // here and run at once.
        SpecialFolder(csidl, offset)(link);
    };
}

// Presence is asserted first, so a missing string is told apart from a wrong one and at() cannot
// throw. Values are compared as UTF-8.
std::function<void(const LinkFile&)> HasString(const std::string& name, const std::string& value)
{
    return [=](const LinkFile& link) {
        ASSERT_EQ(link.strings.count(name), 1u) << name << " is missing";
        EXPECT_EQ(link.strings.at(name), value);
    };
}

// All of the given bits must be set, and others are ignored: 0x81 needs both 0x80 and 0x1.
std::function<void(const LinkFile&)> FlagsSet(unsigned bits)
{
    return [=](const LinkFile& link) { EXPECT_EQ(link.flags & bits, bits) << std::hex << link.flags; };
}

// None of the given bits may be set; the test fails if even one of them is.
std::function<void(const LinkFile&)> FlagsClear(unsigned bits)
{
    return [=](const LinkFile& link) { EXPECT_EQ(link.flags & bits, 0u) << std::hex << link.flags; };
}

// Asks for the header's flag and for actual items, since a set flag alone would also fit a list
// that holds only its end marker.
std::function<void(const LinkFile&)> HasTargetList()
{
    return [](const LinkFile& link) {
        FlagsSet(0x1)(link);
        EXPECT_FALSE(link.items.empty());
    };
}

// The block holds the path in both fields, each ended by a NUL inside the record.
std::function<void(const LinkFile&)> EnvBlock(unsigned signature, const std::string& ansi, const std::string& wide)
{
    return [=](const LinkFile& link) {
        ASSERT_EQ(link.blocks.count(signature), 1u);
        const Bytes& block = link.blocks.at(signature);
        // 788 is 8 bytes of size and signature, 260 of narrow text and 520 of wide text. The fixed
        // offsets below need the full size, so a wrong one ends the check here.
        ASSERT_EQ(block.size(), 788u);
        // The narrow text is compared byte for byte in the code page, the wide text after
        // conversion to UTF-8, which is why a row may expect two different spellings of one path.
        EXPECT_EQ(createtest::ExpAnsiPath(block), ansi);
        EXPECT_EQ(createtest::ExpWidePath(block), wide);
        // The readers above also stop at the end of a field, so a path that filled it without a
        // NUL would still compare equal. Hence the last position is checked by itself: a path of
        // 259 characters fills bytes 8 to 266 and leaves byte 267 for the NUL.
        EXPECT_EQ(block[8 + 259], 0) << "the ANSI field must end with a NUL";
        EXPECT_EQ(block[268 + 518] | block[268 + 519], 0) << "the wide field must end with a NUL";
    };
}

// For paths that the code page can show in full, where both fields hold the same text.
std::function<void(const LinkFile&)> EnvBlock(unsigned signature, const std::string& path)
{
    return EnvBlock(signature, path, path);
}

std::function<void(const LinkFile&)> All(std::vector<std::function<void(const LinkFile&)>> checks)
{
    return [=](const LinkFile& link) {
        // An ASSERT that fails inside one check returns from that check only, so the later ones
        // still run and report.
        for (const auto& check : checks)
            check(link);
    };
}

// The rows also fix how words are read: an option takes the next word as its value even when that
// looks like an option, so "/Comment /Path" stores "/Path" as the comment. A bit forced both set
// and clear ends set, whichever was given first. RemoveSLDFIdList checks nothing itself, so it
// asks only for a silent success and a readable link.
std::vector<Accepted> AcceptedLines()
{
    const std::string envPath = "%SystemRoot%\\system32\\cmd.exe";
    // In the special folder rows a negative offset counts items: -2 expects the size of the first
    // two. That needs a target given earlier on the line; before one, -1 is stored unchanged as
    // 0xFFFFFFFF. An unknown folder name gives folder 0, and an offset that is no number gives 0.
    return {
        {"ForceCreateOnly", {"/ForceCreate"}, FlagsClear(0x1)},
        {"WordsInAnyCase", {"/path", Target, "/COMMENT", "hi"}, All({HasTargetList(), HasString("NAME", "hi")})},
        {"CommentTakesPathWord", {"/Comment", "/Path", "/Path", Target}, All({HasTargetList(), HasString("NAME", "/Path")})},
        {"StringSetters",
         {"/Path", Target, "/Arguments", "/k dir", "/WorkingDir", "C:\\Users", "/RelativePath", "..\\cmd.exe"},
         All({HasString("ARGS", "/k dir"), HasString("WORKINGDIR", "C:\\Users"), HasString("RELPATH", "..\\cmd.exe")})},
        {"ShowCmdHex", {"/Path", Target, "/ShowCmd", "0x3"}, [](const LinkFile& l) { EXPECT_EQ(l.showCommand, 3); }},
        {"ShowCmdSeven", {"/Path", Target, "/ShowCmd", "7"}, [](const LinkFile& l) { EXPECT_EQ(l.showCommand, 7); }},
        {"ShowCmdNegative", {"/Path", Target, "/ShowCmd", "-1"}, [](const LinkFile& l) { EXPECT_EQ(l.showCommand, -1); }},
        {"IconWithIndex", {"/Path", Target, "/Icon", "C:\\Icons\\app.dll,5"},
         All({HasString("ICONLOCATION", "C:\\Icons\\app.dll"), [](const LinkFile& l) { EXPECT_EQ(l.iconIndex, 5); }})},
        {"AddSLDF0x81", {"/Path", Target, "/AddSLDF", "0x81"}, All({HasTargetList(), FlagsSet(0x81)})},
        {"AddSLDFRunAsUser", {"/Path", Target, "/AddSLDF", "RUNAS_USER"}, FlagsSet(0x2000)},
        {"ForcedAddSLDFRunAsUser", {"/Path", Target, "/AddSLDF", "/Force", "RUNAS_USER"}, FlagsSet(0x2000)},
        {"ForcedBothWaysSetFirst", {"/Path", Target, "/AddSLDF", "/Force", "EXP_SZ", "/RemoveSLDF", "/Force", "EXP_SZ"},
         FlagsSet(0x200)},
        {"ForcedBothWaysClearFirst",
         {"/Path", Target, "/RemoveSLDF", "/Force", "exp_sz", "/AddSLDF", "/Force", "exp_sz"}, FlagsSet(0x200)},
        {"RemoveSLDFIdList", {"/Path", Target, "/RemoveSLDF", "IDLIST"}, [](const LinkFile&) {}},
        {"AddExpOnly", {"/AddExp", envPath}, All({FlagsSet(0x200), FlagsClear(0x1), EnvBlock(EnvTargetSig, envPath)})},
        {"AddExp259", {"/AddExp", PathOfLength(259)}, EnvBlock(EnvTargetSig, PathOfLength(259))},
        // The ANSI field holds the code page's default character for what it cannot show.
        {"AddExpOutsideCodePage", {"/AddExp", "%Data%\\\u03A9\\\u00E9.exe"},
         EnvBlock(EnvTargetSig, "%Data%\\?\\\xE9.exe", "%Data%\\\u03A9\\\u00E9.exe")},
        {"AddExpIcon", {"/Path", Target, "/AddExpIcon", envPath}, All({FlagsSet(0x4000), EnvBlock(EnvIconSig, envPath)})},
        {"RemoveExpIcon", {"/Path", Target, "/AddExpIcon", envPath, "/RemoveExpIcon"},
         [](const LinkFile& l) {
             // The flag and the block are checked separately, because removing one would not show
             // that the other is gone.
             FlagsClear(0x4000)(l);
             EXPECT_EQ(l.blocks.count(EnvIconSig), 0u);
         }},
        {"RemoveDatablockByName", {"/Path", Target, "/AddExpIcon", envPath, "/RemoveDatablock", "sz_icon"},
         [](const LinkFile& l) { EXPECT_EQ(l.blocks.count(EnvIconSig), 0u); }},
        {"RemoveDatablockAbsent", {"/Path", Target, "/RemoveDatablock", "tracker"}, HasTargetList()},
        {"PidlForcePathThenOption", {"/Pidl", "/Force", Target, "/Comment", "after"},
         All({HasTargetList(), HasString("NAME", "after")})},
        {"PidlForceRelative", {"/Pidl", "/Force", "Tools\\app.exe"}, HasTargetList()},
        {"PidlParsed", {"/Pidl", Target}, HasTargetList()},
        {"PidlUnc", {"/Pidl", "\\\\SERVER\\SHARE\\dir\\doc.txt"}, HasTargetList()},
        {"PidlNamespace", {"/Pidl", "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"}, HasTargetList()},
        {"SpecialFolderWindows", {"/Path", Target, "/SpecialFolderOffset", "Windows", "8"}, SpecialFolder(0x24, 8)},
        {"SpecialFolderLowerCase", {"/Path", Target, "/SpecialFolderOffset", "windows", "8"}, SpecialFolder(36, 8)},
        {"SpecialFolderSystem", {"/Path", Target, "/SpecialFolderOffset", "System", "0x1c"}, SpecialFolder(0x25, 0x1c)},
        {"SpecialFolderNumber", {"/Path", Target, "/SpecialFolderOffset", "0x25", "20"}, SpecialFolder(37, 20)},
        {"SpecialFolderUnknownName", {"/Path", Target, "/SpecialFolderOffset", "Desktop", "20"}, SpecialFolder(0, 20)},
        {"SpecialFolderOffsetNoNumber", {"/Path", Target, "/SpecialFolderOffset", "36", "far"}, SpecialFolder(36, 0)},
        {"SpecialFolderCountOne", {"/Path", Target, "/SpecialFolderOffset", "36", "-1"}, SpecialFolderAtItem(36, 1)},
        {"SpecialFolderCountTwo", {"/Path", Target, "/SpecialFolderOffset", "System", "-2"}, SpecialFolderAtItem(37, 2)},
        {"SpecialFolderCountWholeList", {"/Path", Target, "/SpecialFolderOffset", "36", "-9"}, SpecialFolderAtItem(36, 9)},
        {"SpecialFolderCountHuge", {"/Path", Target, "/SpecialFolderOffset", "36", "0x80000000"},
         SpecialFolderAtItem(36, 0x80000000u)},
        {"SpecialFolderCountAfterPidl", {"/Pidl", Target, "/SpecialFolderOffset", "36", "-3"}, SpecialFolderAtItem(36, 3)},
        {"SpecialFolderCountBeforeTarget", {"/SpecialFolderOffset", "Windows", "-1", "/Path", Target},
         SpecialFolder(0x24, 0xFFFFFFFF)},
    };
}

void PrintTo(const Accepted& row, std::ostream* out) { *out << row.label; }

class CreateAccepts : public ::testing::TestWithParam<Accepted> {};

// Runs the command in a folder of its own, then goes from the process result to the file and from
// the file to its contents. Each ASSERT guards the step after it, so a row's check gets only a
// link that was read whole.
TEST_P(CreateAccepts, SavesTheLink)
{
    const Accepted& row = GetParam();
    TempDir dir;
    const fs::path link = dir / "out.lnk";
    const RunResult run = RunCreate(link, row.options);
    // An EXPECT, so that unexpected output and a wrong exit status are both reported from one run.
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(fs::exists(link));
    const auto saved = createtest::ReadLinkFile(ReadBytes(link));
    ASSERT_TRUE(saved) << "the saved link does not hold together";
    row.check(*saved);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, CreateAccepts, ::testing::ValuesIn(AcceptedLines()),
                         [](const ::testing::TestParamInfo<Accepted>& named) { return named.param.label; });

// Creates a link with these options and returns its bytes.
Bytes Created(const TempDir& dir, const std::string& name, const std::vector<std::string>& options)
{
    const fs::path link = dir / name;
    const RunResult run = RunCreate(link, options);
    // ASSERT cannot be used in a function that returns a value, so a failed run is recorded here
    // and the caller goes on.
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.out;
    // A file that was not written gives empty bytes, which callers must expect: comparing two such
    // results would find them equal.
    return fs::exists(link) ? ReadBytes(link) : Bytes{};
}

// A forced rewrite against the same Create without the force: only the flag
// word differs, by exactly the forced bits, whatever the object wrote there.
struct ForcedRewrite {
    std::string label;
    // The same request without "/Force", so the two files can differ only through the forcing.
    std::vector<std::string> plain;
    std::vector<std::string> forced;
    // The bits to force on; they win over the bits in clear where the two overlap.
    unsigned set;
    unsigned clear;
};

void PrintTo(const ForcedRewrite& row, std::ostream* out) { *out << row.label; }

class CreateForcedFlags : public ::testing::TestWithParam<ForcedRewrite> {};

TEST_P(CreateForcedFlags, RewriteChangesOnlyTheLinkFlags)
{
    const ForcedRewrite& row = GetParam();
    TempDir dir;
    const Bytes plain = Created(dir, "plain.lnk", row.plain);
    const Bytes forced = Created(dir, "forced.lnk", row.forced);
    // The loop below indexes both files by one length, so the sizes must agree first.
    ASSERT_EQ(plain.size(), forced.size());
    // Two failed runs would both give empty bytes and pass the size comparison; asking for the
    // 76-byte header rules that out and keeps the flag word in range.
    ASSERT_GE(plain.size(), 76u);
    for (size_t i = 0; i < plain.size(); ++i) {
        // Bytes 20 to 23 are the flag word, which is compared as a number after the loop.
        if (i < 20 || i >= 24) {
            EXPECT_EQ(plain[i], forced[i]) << "byte " << i << " changed";
        }
    }
    // Clearing comes before setting. In BothWaysEndsSet, 0x4 is cleared and then set again as part
    // of 0x104, so it ends set.
    EXPECT_EQ(U32At(forced, 20), (U32At(plain, 20) & ~row.clear) | row.set) << std::hex << U32At(plain, 20);
    // If the plain file already had these flags, the comparisons above would hold even when
    // "/Force" did nothing.
    EXPECT_NE(U32At(plain, 20), U32At(forced, 20)) << "the object already wrote the forced flags";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, CreateForcedFlags,
    ::testing::Values(
        // The header says there is no ID list, though the file still holds it.
        ForcedRewrite{"ClearIdListOfATarget", {"/Path", Target, "/RemoveSLDF", "IDLIST"},
                      {"/Path", Target, "/RemoveSLDF", "/Force", "IDLIST"}, 0, 0x1},
        ForcedRewrite{"SetSectionBitsWithoutSections", {"/ForceCreate", "/AddSLDF", "0x81"},
                      {"/ForceCreate", "/AddSLDF", "/Force", "0x81"}, 0x81, 0},
        ForcedRewrite{"BothWaysEndsSet", {"/ForceCreate", "/Comment", "c", "/RemoveSLDF", "NAME"},
                      {"/ForceCreate", "/Comment", "c", "/RemoveSLDF", "/Force", "NAME", "/AddSLDF", "/Force", "0x104"},
                      0x104, 0x4}),
    [](const ::testing::TestParamInfo<ForcedRewrite>& named) { return named.param.label; });

// Whole files are compared, so any trace of the first target, in the list or elsewhere, fails the
// test.
TEST(CreateTargets, SecondPidlIsTheTarget)
{
    TempDir dir;
    const Bytes two = Created(dir, "two.lnk", {"/Pidl", "C:\\One\\first.exe", "/Pidl", "C:\\Two\\second.exe"});
    const Bytes second = Created(dir, "second.lnk", {"/Pidl", "C:\\Two\\second.exe"});
    EXPECT_EQ(two, second);
}

// Only the ID lists have to match; the two options may leave other parts of the file different.
TEST(CreateTargets, PidlAndPathBuildTheSameList)
{
    TempDir dir;
    const auto pidl = createtest::ReadLinkFile(Created(dir, "pidl.lnk", {"/Pidl", Target}));
    const auto path = createtest::ReadLinkFile(Created(dir, "path.lnk", {"/Path", Target}));
    // Both results are dereferenced below, and a link that was not saved or not read whole has no
    // value.
    ASSERT_TRUE(pidl && path);
    EXPECT_EQ(pidl->idList, path->idList);
}

// With "/Dump", Create prints what Dump prints for the file it left: one dump,
// after the forced rewrite (whatever the dump's own result).
struct DumpCase {
    std::string label;
    std::vector<std::string> options;
    // Without its newline. It holds the header's flags, which show whether the dump was taken
    // before or after the forced rewrite.
    std::string firstLine;
};

void PrintTo(const DumpCase& row, std::ostream* out) { *out << row.label; }

class CreateDump : public ::testing::TestWithParam<DumpCase> {};

TEST_P(CreateDump, PrintsOneDumpOfTheSavedFile)
{
    const DumpCase& row = GetParam();
    TempDir dir;
    const fs::path link = dir / "out.lnk";
    const RunResult run = RunCreate(link, row.options);
    ASSERT_EQ(run.exitCode, 0);
    // The exit status is left unchecked because a dump may report an error of its own and still
    // print what is compared here.
    const RunResult dump = RunTrellick({"Dump", link.string()});
    ASSERT_FALSE(dump.out.empty());
    // Should the output have no newline, npos + 1 wraps to 0 and the empty text fails the
    // comparison.
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), row.firstLine + "\n");
    // The Dump verb's own error line, if any, is not part of the dump.
    const size_t errorLine = dump.out.find("\nError ");
    // The search begins at the newline before the error, and the + 1 keeps that newline as the end
    // of the dump's last line.
    EXPECT_EQ(run.out, errorLine == std::string::npos ? dump.out : dump.out.substr(0, errorLine + 1));
}

// In Twice the option is given two times, yet the output must equal that of a single Dump run.
// Clearing 0x1 from 0x3 leaves the 0x2 that AfterForcedRewrite expects.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, CreateDump,
    ::testing::Values(DumpCase{"Twice", {"/Dump", "/Path", Target, "/dump"}, "Flags=0x00000003"},
                      // The object writes IDLIST and LINKINFO; the dump shows the header without IDLIST.
                      DumpCase{"AfterForcedRewrite", {"/Path", Target, "/Dump", "/RemoveSLDF", "/Force", "IDLIST"},
                               "Flags=0x00000002"}),
    [](const ::testing::TestParamInfo<DumpCase>& named) { return named.param.label; });

TEST(CreateTargets, ReplacesAnExistingFileWhole)
{
    TempDir dir;
    const fs::path link = dir / "out.lnk";
    // Filler that no saved link would repeat, so bytes left over from the old file show up in the
    // comparison.
    WriteBytes(link, Bytes(4000, 0xEE));
    const RunResult run = RunCreate(link, {"/Path", Target});
    ASSERT_EQ(run.exitCode, 0);
    // The reference is written under a name that did not exist before. Equal bytes mean that
    // neither the old contents nor the old length had any effect.
    EXPECT_EQ(ReadBytes(link), Created(dir, "fresh.lnk", {"/Path", Target}));
}

}  // namespace
