// Links made by Create, read by peers: the independent reader lnkinfo, the
// program's own Dump (both passes), and the shape of the corpus's links.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "createrun.h"

namespace {

using namespace testsupport;
using createtest::RunCreate;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Cuts spaces and tabs from both ends, and a carriage return from the tail only. A text of nothing
// but spaces and tabs has no character to start from and gives an empty string.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// lnkinfo's "label : value" lines, in order; with `section`, only the lines of
// that top-level section.
Fields LnkinfoFields(const std::string& output, const std::string& section = "")
{
    Fields fields;
    std::istringstream lines(output);
    // Without a section name every line counts, so the flag starts true and stays so.
    bool inside = section.empty();
    for (std::string line; std::getline(lines, line);) {
        // A line that does not begin with a tab is a heading: it opens the wanted section when it
        // equals the name exactly, colon included, and closes it otherwise. An empty line is no
        // heading, so it does not end a section; it has no colon and is dropped below.
        if (!line.empty() && line[0] != '\t') {
            if (!section.empty())
                inside = line == section;
            continue;
        }
        // Splitting at the first colon followed by a space leaves the colon of a value such as
        // C:\Work alone.
        const size_t colon = line.find(": ");
        if (inside && colon != std::string::npos)
            fields.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 2)));
    }
    return fields;
}

RunResult Lnkinfo(const fs::path& link) { return Run({LnkinfoProgram(), link.string()}); }

// One Create command line and what two readers must find in the link it saves. Both lists are
// partial: output beyond them is accepted.
struct RoundTrip {
    // Also the test name, so it must be unique and hold only letters, digits and underscores.
    std::string label;
    std::vector<std::string> options;
    Fields lnkinfo;                  // fields lnkinfo must report (its show command field is not read
                                     // from the show command, so the dump's line checks that)
    std::vector<std::string> dump;   // lines trellick Dump must print (raw pass, then shell-object pass)
};

const std::string Guid = "{20D04FE0-3AEA-1069-A2D8-08002B30309D}";

// Apart from the longest texts, rows differ by kind of target: a drive path, a network path, a
// namespace GUID, and a target or icon with environment variables. The GUID row expects no GetPath
// line, and the environment target is expected under GetPath(0x04), not GetPath(00).
std::vector<RoundTrip> RoundTrips()
{
    // The longest texts that Windows reads back whole.
    const std::string comment(259, 'c'), working = createtest::PathOfLength(259),
                      relative = "..\\" + std::string(256, 'r'), icon = createtest::PathOfLength(259);
    // The relative path has 3 characters before its 256, so all four long texts are 259 long. An
    // icon's index is joined to its path by a comma on the command line but stored apart: the raw
    // ICONLOCATION line and lnkinfo's location lack it, while GetIconLocation shows it again.
    return {
        {"Longest",
         {"/Path", "C:\\t.exe", "/Comment", comment, "/WorkingDir", working, "/RelativePath", relative, "/Icon",
          icon + ",1"},
         {{"Description", comment},
          {"Relative path", relative},
          {"Working directory", working},
          {"Icon location", icon}},
         {"NAME=" + comment, "RELPATH=" + relative, "WORKINGDIR=" + working, "ICONLOCATION=" + icon, "",
          "GetWorkingDirectory: " + working, "GetDescription: " + comment, "GetIconLocation: " + icon + ",1"}},
        {"DrivePath",
         {"/Path", "C:\\Program Files\\Tool\\tool.exe", "/Arguments", "--run fast", "/WorkingDir", "C:\\Work",
          "/Comment", "A drive link", "/Icon", "C:\\Icons\\tool.ico,3", "/ShowCmd", "3"},
         {{"Local path", "C:\\Program Files\\Tool\\tool.exe"},
          {"Command line arguments", "--run fast"},
          {"Working directory", "C:\\Work"},
          {"Description", "A drive link"},
          {"Icon location", "C:\\Icons\\tool.ico"},
          {"Icon index", "3"}},
         {"IconIndex=3", "ShowCommand=3", "NAME=A drive link", "WORKINGDIR=C:\\Work", "ARGS=--run fast",
          "ICONLOCATION=C:\\Icons\\tool.ico", "", "GetPath(00): C:\\Program Files\\Tool\\tool.exe",
          "GetWorkingDirectory: C:\\Work", "GetArguments: --run fast", "GetDescription: A drive link",
          "GetIconLocation: C:\\Icons\\tool.ico,3"}},
        {"UncPath",
         {"/Path", "\\\\SERVER\\SHARE\\dir\\doc.txt", "/Arguments", "-p", "/WorkingDir", "\\\\SERVER\\SHARE\\dir",
          "/Comment", "A network link", "/ShowCmd", "7"},
         {{"Network path", "\\\\SERVER\\SHARE\\dir\\doc.txt"},
          {"Command line arguments", "-p"},
          {"Working directory", "\\\\SERVER\\SHARE\\dir"},
          {"Description", "A network link"}},
         {"ShowCommand=7", "NAME=A network link", "WORKINGDIR=\\\\SERVER\\SHARE\\dir", "ARGS=-p", "",
          "GetPath(00): \\\\SERVER\\SHARE\\dir\\doc.txt", "GetWorkingDirectory: \\\\SERVER\\SHARE\\dir",
          "GetArguments: -p", "GetDescription: A network link"}},
        {"NamespacePath",
         {"/Path", "::" + Guid, "/Arguments", "/select", "/WorkingDir", "C:\\", "/Comment", "This PC link", "/Icon",
          "C:\\Windows\\explorer.exe,-1"},
         {{"Shell folder identifier", "20d04fe0-3aea-1069-a2d8-08002b30309d"},
          {"Command line arguments", "/select"},
          {"Working directory", "C:\\"},
          {"Description", "This PC link"},
          {"Icon location", "C:\\Windows\\explorer.exe"},
          {"Icon index", "-1"}},
         {"IconIndex=-1", "NAME=This PC link", "WORKINGDIR=C:\\", "ARGS=/select", "ICONLOCATION=C:\\Windows\\explorer.exe",
          "", "GetWorkingDirectory: C:\\", "GetArguments: /select", "GetDescription: This PC link",
          "GetIconLocation: C:\\Windows\\explorer.exe,-1"}},
        {"EnvironmentTarget",
         {"/AddExp", "%SystemRoot%\\system32\\notepad.exe", "/Comment", "Env link"},
         {{"Environment variables location", "%SystemRoot%\\system32\\notepad.exe"}, {"Description", "Env link"}},
         {"NAME=Env link", "DataBlock: A0000001 788b SZ_LINK", " Ansi=%SystemRoot%\\system32\\notepad.exe",
          " Wide=%SystemRoot%\\system32\\notepad.exe", "", "GetPath(0x04): %SystemRoot%\\system32\\notepad.exe",
          "GetDescription: Env link"}},
        {"EnvironmentIcon",
         {"/Path", "C:\\Tools\\app.exe", "/AddExpIcon", "%SystemRoot%\\system32\\shell32.dll", "/Icon",
          "%SystemRoot%\\system32\\shell32.dll,4"},
         {{"Local path", "C:\\Tools\\app.exe"},
          {"Icon location", "%SystemRoot%\\system32\\shell32.dll"},
          {"Icon index", "4"}},
         {"IconIndex=4", "ICONLOCATION=%SystemRoot%\\system32\\shell32.dll", "DataBlock: A0000007 788b SZ_ICON/LOGO3",
          " Ansi=%SystemRoot%\\system32\\shell32.dll", " Wide=%SystemRoot%\\system32\\shell32.dll", "",
          "GetPath(00): C:\\Tools\\app.exe", "GetIconLocation: %SystemRoot%\\system32\\shell32.dll,4"}},
    };
}

// GoogleTest finds this by argument-dependent lookup, so a failing row is reported by its label
// instead of its raw bytes.
void PrintTo(const RoundTrip& row, std::ostream* out) { *out << row.label; }

class CreateRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(CreateRoundTrip, LnkinfoReadsTheLink)
{
    REQUIRE_LNKINFO();
    const RoundTrip& row = GetParam();
    TempDir dir;
    const fs::path link = dir / "out.lnk";
    ASSERT_EQ(RunCreate(link, row.options).exitCode, 0);
    const RunResult info = Lnkinfo(link);
    ASSERT_EQ(info.exitCode, 0) << info.out << info.err;
    const Fields fields = LnkinfoFields(info.out);
    // Each pair must match in label and value, but may stand anywhere in the output.
    for (const auto& field : row.lnkinfo)
        EXPECT_NE(std::find(fields.begin(), fields.end(), field), fields.end())
            << field.first << " : " << field.second << "\nnot in:\n" << info.out;
}

TEST_P(CreateRoundTrip, DumpShowsTheValuesInBothPasses)
{
    const RoundTrip& row = GetParam();
    TempDir dir;
    const fs::path link = dir / "out.lnk";
    ASSERT_EQ(RunCreate(link, row.options).exitCode, 0);
    const RunResult dump = RunTrellick({"Dump", link.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.out;
    // The expected lines appear in this order: the raw pass's, the empty line, the shell object's.
    const std::vector<std::string> lines = testsupport::LinesOf(dump.out);
    auto at = lines.begin();
    for (const std::string& expected : row.dump) {
        at = std::find(at, lines.end(), expected);
        ASSERT_NE(at, lines.end()) << "\"" << expected << "\" missing or out of order in:\n" << dump.out;
        ++at;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CreateRoundTrip, ::testing::ValuesIn(RoundTrips()),
                         [](const ::testing::TestParamInfo<RoundTrip>& named) { return named.param.label; });

// The item types and names of a link's target list as lnkinfo reports them,
// without timestamps, in lower case.
Fields TargetListShape(const std::string& lnkinfoOutput)
{
    // Labels are compared whole: "Name" does not take in "Volume name" or "Long name", so each has
    // its own entry.
    const std::vector<std::string> kept = {"Number of items", "Item type", "Class type indicator",
                                           "Shell folder identifier", "Volume name", "Name", "Signature", "Long name"};
    Fields shape;
    for (auto [label, value] : LnkinfoFields(lnkinfoOutput, "Link target identifier:")) {
        if (std::find(kept.begin(), kept.end(), label) == kept.end())
            continue;
        // The pair is a copy, so it can be lowered in place. The bytes pass as unsigned char
        // because tolower is undefined for negative values, which a plain char may hold.
        std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return std::tolower(c); });
        shape.emplace_back(label, value);
    }
    return shape;
}

class CreateTargetListShape : public ::testing::TestWithParam<std::string> {};

// Both links are read by the same lnkinfo, and the kept fields must agree in number and order as
// well as in value.
TEST_P(CreateTargetListShape, MatchesTheCorpusLinkToCmd)
{
    REQUIRE_CORPUS();
    REQUIRE_LNKINFO();
    TempDir dir;
    const fs::path corpusLink = CorpusDir() / GetParam();
    const fs::path ours = dir / "cmd.lnk";
    ASSERT_EQ(RunCreate(ours, {"/Path", "C:\\Windows\\System32\\cmd.exe"}).exitCode, 0);
    const Fields expected = TargetListShape(Lnkinfo(corpusLink).out);
    // Without this floor two empty lists would compare equal and the test would pass having
    // compared nothing. It also catches an lnkinfo run that printed nothing for the corpus link,
    // since the exit status is not looked at.
    ASSERT_GE(expected.size(), 5u) << "the corpus link has no target list";
    EXPECT_EQ(TargetListShape(Lnkinfo(ours).out), expected);
}

// No name generator is given, since these paths hold spaces, dots and slashes that test names may
// not contain; the tests are numbered instead.
INSTANTIATE_TEST_SUITE_P(RealLinks, CreateTargetListShape,
                         ::testing::Values("Win10/VS2015 x64 Native Tools Command Prompt.lnk.test",
                                           "WinXP/Command Prompt.lnk"));

}  // namespace
