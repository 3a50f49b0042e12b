// Command lines that Create refuses: the printed output, the exit status, and a
// link file that is left as it was (absent stays absent, an existing file keeps
// its bytes).
#include <gtest/gtest.h>

#include "createrun.h"
#include "errorline.h"
#include "platform/results.h"

namespace {

using namespace testsupport;
using createtest::ExitFor;
using createtest::PathOfLength;
using createtest::RunCreate;
using createtest::UnparsableMessage;

// An HRESULT with the failure bit set doesn't fit a positive int, so the unsigned literal is cast
// and the constant is negative. The low 16 bits hold the Win32 error code: 0x80070002 carries 2.
constexpr int FileNotFound = static_cast<int>(0x80070002u);
constexpr int InvalidArg = static_cast<int>(0x80070057u);
constexpr int NameTooLong = static_cast<int>(0x800700CEu);

// One refused command line. Both tests below run on each row; result gives the expected error line
// through ErrorLine and the expected exit status through ExitFor.
struct Refusal {
    // Also the test's name, so it must be unique and hold just letters, digits and underscores.
    // The loop in Refusals() skips the slash with word + 1, so "/Pidl" becomes "LastPidl".
    std::string label;
    std::vector<std::string> options;
    std::string printed;  // before the error line
    int result;
};

std::vector<Refusal> Refusals()
{
    // An empty printed text means that the error line stands alone. FailedStepStopsLoop relies on
    // this: "/ShowCmd 0" fails first, so no message about "/Bogus" may appear. The rows of length
    // 260 sit on the first refused length, where an overlong comment gives InvalidArg but an
    // overlong path gives NameTooLong. Icon260 appends ",3" after the path, so the path is too
    // long even without its index.
    std::vector<Refusal> rows = {
        {"NoOptions", {}, "", FileNotFound},
        {"OnlyComment", {"/Comment", "hello"}, "", FileNotFound},
        {"OnlyEnvIcon", {"/AddExpIcon", "%SystemRoot%\\app.ico"}, "", FileNotFound},
        {"DumpWithoutTarget", {"/Dump"}, "", FileNotFound},
        {"SpecialFolderWithoutTarget", {"/SpecialFolderOffset", "Windows", "8"}, "", FileNotFound},
        {"ForceAlone", {"/Force"}, UnparsableMessage("/Force"), InvalidArg},
        {"ForceAfterTarget", {"/Path", "C:\\t.exe", "/Force", "x"}, UnparsableMessage("/Force"), InvalidArg},
        {"UnknownAfterTarget", {"/Path", "C:\\t.exe", "/Bogus"}, UnparsableMessage("/Bogus"), InvalidArg},
        {"UnknownFirst", {"Path", "C:\\t.exe"}, UnparsableMessage("Path"), InvalidArg},
        // The quoted word is escaped: ESC and BEL, a right-to-left override.
        {"UnknownWithControls", {"/Path", "C:\\t.exe", "\x1b[2J\a"}, UnparsableMessage("\\x{1B}[2J\\x{07}"),
         InvalidArg},
        {"UnknownWithOverride", {"\u202Etxt.exe"}, UnparsableMessage("\\x{202E}txt.exe"), InvalidArg},
        {"SpecialFolderOneWord", {"/Path", "C:\\t.exe", "/SpecialFolderOffset", "36"},
         UnparsableMessage("/SpecialFolderOffset"), InvalidArg},
        {"ShowCmdZero", {"/Path", "C:\\t.exe", "/ShowCmd", "0"}, "", InvalidArg},
        {"ShowCmdNoNumber", {"/Path", "C:\\t.exe", "/ShowCmd", "normal"}, "", InvalidArg},
        {"FailedStepStopsLoop", {"/Path", "C:\\t.exe", "/ShowCmd", "0", "/Bogus"}, "", InvalidArg},
        {"FailedStepNoDump", {"/Dump", "/Path", "C:\\t.exe", "/ShowCmd", "zero"}, "", InvalidArg},
        {"AddSLDFUnicode", {"/Path", "C:\\t.exe", "/AddSLDF", "UNICODE"}, "", InvalidArg},
        {"AddSLDF128", {"/Path", "C:\\t.exe", "/AddSLDF", "128"}, "", InvalidArg},
        {"AddSLDFNoName", {"/Path", "C:\\t.exe", "/AddSLDF", "NOT_A_FLAG"}, "", InvalidArg},
        {"AddSLDFForceLast", {"/Path", "C:\\t.exe", "/AddSLDF", "/Force"}, "", InvalidArg},
        {"AddSLDFForcedIdList", {"/Path", "C:\\t.exe", "/AddSLDF", "/Force", "IDLIST"}, "", InvalidArg},
        {"RemoveSLDFNoName", {"/Path", "C:\\t.exe", "/RemoveSLDF", "NOT_A_FLAG"}, "", InvalidArg},
        {"RemoveSLDFForceLast", {"/Path", "C:\\t.exe", "/RemoveSLDF", "/Force"}, "", InvalidArg},
        {"RemoveDatablockZero", {"/Path", "C:\\t.exe", "/RemoveDatablock", "0"}, "", InvalidArg},
        {"RemoveDatablockNoName", {"/Path", "C:\\t.exe", "/RemoveDatablock", "TRACK"}, "", InvalidArg},
        {"PidlRelative", {"/Pidl", "Tools\\app.exe"}, "", InvalidArg},
        {"PidlForceLastIsPath", {"/Pidl", "/Force"}, "", InvalidArg},
        {"AddExp260", {"/AddExp", PathOfLength(260)}, "", NameTooLong},
        {"AddExp300", {"/AddExp", PathOfLength(300)}, "", NameTooLong},
        {"AddExpIcon260", {"/Path", "C:\\t.exe", "/AddExpIcon", PathOfLength(260)}, "", NameTooLong},
        // Windows would read these back cut at 259 characters.
        {"Comment260", {"/Path", "C:\\t.exe", "/Comment", std::string(260, 'c')}, "", InvalidArg},
        {"WorkingDir260", {"/Path", "C:\\t.exe", "/WorkingDir", PathOfLength(260)}, "", NameTooLong},
        {"RelativePath260", {"/Path", "C:\\t.exe", "/RelativePath", PathOfLength(260)}, "", NameTooLong},
        {"Icon260", {"/Path", "C:\\t.exe", "/Icon", PathOfLength(260) + ",3"}, "", NameTooLong},
    };
    // Every option word that needs an argument, given as the last word.
    for (const char* word : {"/Pidl", "/Path", "/Icon", "/Arguments", "/RelativePath", "/WorkingDir", "/Comment",
                             "/ShowCmd", "/AddExp", "/AddExpIcon", "/RemoveDatablock", "/AddSLDF", "/RemoveSLDF"})
        rows.push_back({std::string("Last") + (word + 1), {"/Path", "C:\\t.exe", word}, UnparsableMessage(word),
                        InvalidArg});
    return rows;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// A failure then shows the label in place of a dump of the struct's bytes.
void PrintTo(const Refusal& row, std::ostream* out) { *out << row.label; }

class CreateRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CreateRefusal, PrintsItsLineAndWritesNothing)
{
    const Refusal& row = GetParam();
    TempDir dir;
    const fs::path link = dir / "out.lnk";
    const RunResult run = RunCreate(link, row.options);
    // The whole output is compared, so a stray dump or a second message fails the row as well as a
    // wrong error line.
    EXPECT_EQ(run.out, row.printed + ErrorLine(row.result));
    EXPECT_EQ(run.exitCode, ExitFor(row.result));
    EXPECT_FALSE(fs::exists(link)) << "a refused Create wrote the link";
    // A default-constructed directory_iterator is the end iterator, so equality means an empty
    // folder. This also catches a leftover file under another name, which the check of the link
    // alone would miss.
    EXPECT_EQ(fs::directory_iterator(dir.path()), fs::directory_iterator()) << "a refused Create left a file behind";
}

TEST_P(CreateRefusal, LeavesAnExistingLinkAsItWas)
{
    const Refusal& row = GetParam();
    TempDir dir;
    const fs::path link = dir / "out.lnk";
    // Eight bytes with a zero among them, so the comparison covers binary content and length. A
    // truncated, extended or rewritten file differs from them.
    const Bytes before = {'k', 'e', 'e', 'p', 0, 1, 2, 3};
    WriteBytes(link, before);
    const RunResult run = RunCreate(link, row.options);
    EXPECT_EQ(run.exitCode, ExitFor(row.result));
    EXPECT_EQ(ReadBytes(link), before);
}

// A save that fails is the result: nothing is dumped and no folder is made.
TEST(CreateSaveFailure, IsTheResultWithoutADump)
{
    TempDir dir;
    // The folder "missing" is not created here, so the options are valid and it is the save that
    // has nowhere to write.
    const fs::path link = dir / "missing" / "out.lnk";
    const RunResult run = RunCreate(link, {"/Path", "C:\\t.exe", "/Dump"});
    const int pathNotFound = static_cast<int>(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    // Either of two results is accepted, and the output picks which. Both checks below then use
    // that one value, so the line and the exit status must agree. Output that matches neither
    // falls to FileNotFound and fails the next check with both texts shown.
    const int result = run.out == ErrorLine(pathNotFound) ? pathNotFound : FileNotFound;
    EXPECT_EQ(run.out, ErrorLine(result));
    EXPECT_EQ(run.exitCode, ExitFor(result));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// The rows are built by one call of Refusals(), and the lambda names the tests by label, so a
// failing row can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(CommandLines, CreateRefusal, ::testing::ValuesIn(Refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& named) { return named.param.label; });

}  // namespace
