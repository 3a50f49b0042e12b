// Each finding shown by a crafted link that has the trick, and none for a
// clean link; the corpus of real links gives none at all.

#include <functional>
#include <sstream>
#include <set>

#include "inspectfindings.h"
#include "inspectlinks.h"
#include "jumplistfindings.h"
#include "testsupport.h"

namespace {

using namespace inspecttest;

struct FindingCase {
    std::string name;
    std::function<LinkSpec()> link;
    std::string code;  // the one finding the link gives
};
void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

class FindingTest : public testing::TestWithParam<FindingCase> {};

LinkSpec LinkTo(const std::string& path)
{
    LinkSpec spec;
    spec.flags |= 0x2;
    spec.linkInfo = LocalLinkInfo(path);
    return spec;
}

TEST_P(FindingTest, NamesTheTrickOnce)
{
    testsupport::TempDir dir;
    const std::string record = RecordOf(dir, GetParam().link().Build());
    EXPECT_EQ(At(record, "/findings/0/code"), "\"" + GetParam().code + "\"") << record;
    EXPECT_EQ(At(record, "/findings/1"), "<absent>") << record;
    EXPECT_NE(At(record, "/findings/0/detail"), "\"\"");
}

INSTANTIATE_TEST_SUITE_P(
    Inspect, FindingTest,
    testing::Values(
        FindingCase{"CutDescription",
                    [] {
                        LinkSpec spec;
                        spec.flags |= 0x4 | 0x20;  // NAME, ARGS
                        // A count of 300: Windows reads 260 characters, and the arguments from inside.
                        spec.strings = {{300, std::u16string(260, u'd')}, {4, u"-run"}};
                        return spec;
                    },
                    "cut-string"},
        FindingCase{"PaddedArguments",
                    [] {
                        LinkSpec spec;
                        spec.flags |= 0x20;
                        const std::u16string arguments = u"/c" + std::u16string(20, u' ') + u"\r\nevil.exe";
                        spec.strings = {{static_cast<unsigned>(arguments.size()), arguments}};
                        return spec;
                    },
                    "padded-arguments"},
        FindingCase{"DataAfterTheTerminalBlock",
                    [] {
                        LinkSpec spec;
                        spec.trailing = {'M', 'Z', 0x90, 0};
                        return spec;
                    },
                    "data-after-end"},
        FindingCase{"TargetsThatDiffer",
                    [] {
                        LinkSpec spec = LinkTo("C:\\Windows\\notepad.exe");
                        spec.blocks = {Block(0xA0000001, EnvironmentData("C:\\Temp\\x.exe", u"C:\\Temp\\x.exe"))};
                        return spec;
                    },
                    "target-mismatch"},
        FindingCase{"EnvironmentTextsThatDiffer",
                    [] {
                        LinkSpec spec;
                        spec.blocks = {Block(0xA0000001, EnvironmentData("%windir%\\notepad.exe", u"%temp%\\x.exe"))};
                        return spec;
                    },
                    "environment-mismatch"},
        FindingCase{"EnvironmentTextOnlyInOneCodePage",
                    [] {
                        LinkSpec spec;
                        spec.blocks = {Block(0xA0000007, EnvironmentData("", u"%windir%\\a.ico"))};
                        return spec;
                    },
                    "environment-mismatch"},
        FindingCase{"IconOnAShare",
                    [] {
                        LinkSpec spec;
                        spec.flags |= 0x40;
                        spec.strings = {{22, u"\\\\attacker\\icons\\a.ico"}};
                        return spec;
                    },
                    "remote-icon"},
        FindingCase{"IconEnvironmentBlockWithAUrl",
                    [] {
                        LinkSpec spec;
                        spec.blocks = {Block(0xA0000007, EnvironmentData("https://x.test/a.ico", u"https://x.test/a.ico"))};
                        return spec;
                    },
                    "remote-icon"},
        FindingCase{"MinimisedCommandInterpreter",
                    [] {
                        LinkSpec spec = LinkTo("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
                        spec.showCommand = 7;
                        return spec;
                    },
                    "hidden-interpreter"},
        FindingCase{"DamagedFile",
                    [] {
                        LinkSpec spec = LinkTo("C:\\a.exe");
                        spec.blocks = {Block(0xA0000001, {1, 2, 3})};
                        spec.blocks[0][0] = 0xFF;  // runs past the file
                        spec.terminal = false;
                        return spec;
                    },
                    "damaged"}),
    testsupport::CaseName());

// A property store damaged inside ends neither the walk of the blocks nor the
// loading of the link: the PE behind the terminal block is still found, and
// the target still named.
TEST(InspectFindings, DataAfterEndBehindABlockDamagedInside)
{
    testsupport::TempDir dir;
    LinkSpec spec = LinkTo("C:\\a.exe");
    // A storage whose first property claims more than the storage holds.
    spec.blocks = {Block(0xA0000009, linkbuild::U32(28) + linkbuild::U32(0x53505331) + Bytes(16, 0) + linkbuild::U32(40))};
    spec.trailing = {'M', 'Z', 0x90, 0};
    const std::string record = RecordOf(dir, spec.Build());
    EXPECT_EQ(At(record, "/overlay/kind"), "\"PE\"") << record;
    EXPECT_EQ(At(record, "/findings/0/code"), "\"data-after-end\"") << record;
    EXPECT_EQ(At(record, "/findings/1/code"), "\"damaged\"") << record;
    EXPECT_EQ(At(record, "/error/section"), "\"extra_data\"") << record;
    EXPECT_EQ(At(record, "/error/offset"), At(record, "/extra_data/0/offset")) << record;
    EXPECT_EQ(At(record, "/target/path"), "\"C:\\\\a.exe\"") << record;
}

// The codes of docs/inspect.md's findings table: its rows "| `code` | when |".
std::set<std::string> CodesOfTheGuide()
{
    const std::string guide = testsupport::ReadText(std::string(TRELLICK_SOURCE_ROOT) + "docs/inspect.md");
    const std::size_t start = guide.find("### Findings");
    const std::size_t end = guide.find("\n#", start + 1);
    std::set<std::string> codes;
    std::istringstream table(guide.substr(start, end - start));
    for (std::string line; std::getline(table, line);)
        if (line.starts_with("| `"))
            codes.insert(line.substr(3, line.find('`', 3) - 3));
    return codes;
}

// The codes of the manual page's findings: the ".B" tags of the entries after
// "The findings", hyphens written "\-".
std::set<std::string> CodesOfTheManualPage()
{
    const std::string page = testsupport::ReadText(std::string(TRELLICK_SOURCE_ROOT) + "docs/trellick.1");
    std::istringstream lines(page.substr(page.find("The findings")));
    std::set<std::string> codes;
    std::string previous;
    for (std::string line; std::getline(lines, line) && line != ".PP"; previous = line)
        if (previous == ".TP" && line.starts_with(".B ")) {
            std::string code = line.substr(3);
            for (std::size_t at; (at = code.find("\\-")) != std::string::npos;)
                code.erase(at, 1);
            codes.insert(code);
        }
    return codes;
}

TEST(InspectFindings, EveryCodeOfTheTableIsDocumentedAndEveryDocumentedCodeIsInIt)
{
    std::set<std::string> table;
    for (const FindingRule& rule : FindingRules)
        table.insert(rule.code);
    for (const JumpListFindingCode& code : JumpListFindingCodes)
        table.insert(code.name);
    EXPECT_EQ(CodesOfTheGuide(), table);
    EXPECT_EQ(CodesOfTheManualPage(), table);
}

// What is close to a trick but is none: a run of 15 blanks, a UNC path that
// is a local device path, a minimised program that is no interpreter, and
// one target named the same way by two sources in other cases.
TEST(InspectFindings, LooksAlikeThatAreNoTrick)
{
    testsupport::TempDir dir;
    LinkSpec spec = LinkTo("C:\\Windows\\notepad.exe");
    spec.flags |= 0x20 | 0x40;
    const std::u16string arguments = u"a" + std::u16string(15, u' ') + u"b";
    spec.strings = {{static_cast<unsigned>(arguments.size()), arguments}, {12, u"\\\\?\\C:\\a.ico"}};
    spec.showCommand = 7;
    spec.blocks = {Block(0xA0000001, EnvironmentData("c:\\windows\\NOTEPAD.EXE", u"c:\\windows\\NOTEPAD.EXE"))};
    const std::string record = RecordOf(dir, spec.Build());
    EXPECT_EQ(At(record, "/findings"), "[]") << record;
}

// The corpus holds real links without tricks, and some that Windows itself
// wrote with more than it reads; every finding it gives is listed here.
TEST(CorpusInspect, GivesOnlyTheFindingsItReallyHas)
{
    REQUIRE_CORPUS();
    const Inspection inspection = Inspect({testsupport::CorpusDir().string()});
    std::set<std::string> found;
    for (const std::string& line : inspection.lines)
        for (int index = 0; At(line, "/findings/" + std::to_string(index)) != "<absent>"; ++index)
            found.insert(At(line, "/path") + " " + At(line, "/findings/" + std::to_string(index) + "/code"));
    EXPECT_EQ(found, std::set<std::string>{}) << inspection.out.size();
}

}  // namespace
