// The command line: usage text, verb selection, the error line for a result,
// the exit status, and the UTF-8 arguments that reach wmain.
#include <gtest/gtest.h>

#include "argumentconversion.h"
#include "errorline.h"
#include "frontend.h"
#include "linkbytes.h"
#include "platform/ole32.h"
#include "platform/shellinterfaces.h"
#include "testsupport.h"

namespace {

using testsupport::ErrorLine;
using testsupport::CallWmain;
using testsupport::RunTrellick;
using testsupport::TempDir;
namespace fs = std::filesystem;

// Compared whole with what the program prints, so a changed space, option or final newline fails
// each test that uses it. The text is the same whether no word or a single word was given; only
// the exit status differs.
const std::string UsageText =
    "trellick <Create|Dump|RemoveDatablock> <LnkFile> [Options]\n\nCreate Options:\n/Pidl <Path>\n/Path "
    "<TargetPath>\n/Icon <Path,Index>\n/Arguments <String>\n/RelativePath <LnkPath>\n/WorkingDir <Path>\n/Comment "
    "<String>\n/ShowCmd <Number>\n/SpecialFolderOffset <CSIDL> <Offset|-Count>\n/AddExp <TargetPath>\n/AddExpIcon "
    "<Path>\n/RemoveExpIcon\n/AddSLDF <Flag>\n/RemoveSLDF <Flag>\n";

// The E_INVALIDARG bit pattern as a signed int, the type in which results are handled here, so it
// is negative. Its low byte, 0x57, is 87: as an exit status it can't be told from the plain result
// 87, while the in-process result can.
constexpr int InvalidArgument = static_cast<int>(0x80070057u);

// Runs the program twice: as a process, which shows standard error and the real exit status, and
// through wmain in this process, which shows the result before it is cut to 8 bits.
TEST(Usage, ProgramAlonePrintsUsageAndExitsZero)
{
    const auto run = RunTrellick({});
    EXPECT_EQ(run.out, UsageText);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(CallWmain({}).result, 0);
}

class OnlyOneArgument : public testing::TestWithParam<const char*> {};

// Equality with the bare usage text is what proves that no error line follows it. The result is
// the positive number 87, not a failing HRESULT, so wmain and the process give the same value.
TEST_P(OnlyOneArgument, PrintsUsageWithoutErrorLineAndExits87)
{
    const auto run = RunTrellick({GetParam()});
    EXPECT_EQ(run.out, UsageText);
    EXPECT_EQ(run.exitCode, 87);
    const auto call = CallWmain({GetParam()});
    EXPECT_EQ(call.result, 87);
    EXPECT_EQ(call.out, UsageText);
}

// Known verbs, one in lower case, and an unknown one give the same answer: with a single word the
// verb makes no difference.
INSTANTIATE_TEST_SUITE_P(FrontEnd, OnlyOneArgument, testing::Values("Dump", "create", "RemoveDatablock", "NoVerb"));

// Two words are enough to get past the usage text. "Remove" is the start of a real verb and
// "Dumps" is one with a letter added, so a match by prefix in either direction would fail here.
TEST(Verbs, UnknownVerbPrintsOnlyTheErrorLineFor87)
{
    const auto run = RunTrellick({"Remove", "some.lnk"});
    EXPECT_EQ(run.out, ErrorLine(87));
    EXPECT_EQ(run.exitCode, 87);
    const auto call = CallWmain({"Dumps", "some.lnk", "extra"});
    EXPECT_EQ(call.result, 87);
    EXPECT_EQ(call.out, ErrorLine(87));
}

// Each spelling must reach the same verb as the canonical one: same result, same output.
struct VerbSpelling {
    const char* canonical;
    const char* spelling;
};
void PrintTo(const VerbSpelling& c, std::ostream* os) { *os << c.spelling; }

class VerbCase : public testing::TestWithParam<VerbSpelling> {};

TEST_P(VerbCase, SelectsTheSameVerbWithoutRegardToCase)
{
    TempDir dir;
    const std::string missing = (dir / "missing.lnk").string();
    // Create fails on the unknown option; the others fail to open the file first.
    const auto expected = CallWmain({GetParam().canonical, missing, "/Bogus"});
    // These two checks keep the comparison meaningful. A spelling that is not recognised gives 87,
    // so a canonical verb that gave 87 too would make the test pass without any verb being
    // reached. The in-process result is used because a process that failed with 0x80070057 would
    // also exit with 87.
    ASSERT_NE(expected.result, 0);
    ASSERT_NE(expected.result, 87) << "the canonical verb must do more than refuse the command line";
    const auto call = CallWmain({GetParam().spelling, missing, "/Bogus"});
    EXPECT_EQ(call.result, expected.result);
    EXPECT_EQ(call.out, expected.out);
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, VerbCase,
                         testing::Values(VerbSpelling{"Dump", "dump"}, VerbSpelling{"Dump", "DUMP"},
                                         VerbSpelling{"Dump", "dUmP"},
                                         VerbSpelling{"Create", "cREATE"},
                                         VerbSpelling{"RemoveDatablock", "removedatablock"},
                                         VerbSpelling{"RemoveDatablock", "REMOVEDATABLOCK"}));

// A driver's failure: its own output first, then one error line for its result.
struct DriverFailure {
    const char* name;
    std::vector<std::string> words;  // "@" stands for a path in a fresh folder
    // True when the driver writes something of its own before the error line; false when the error
    // line must be the whole output.
    bool driverPrints;
};

// PrintToStringParamName builds the test names from this output, so each name must be unique and
// made of letters, digits or underscores.
std::ostream& operator<<(std::ostream& out, const DriverFailure& c) { return out << c.name; }

class DriverFailures : public testing::TestWithParam<DriverFailure> {};

TEST_P(DriverFailures, EndWithTheErrorLineForTheResult)
{
    TempDir dir;
    std::vector<std::string> words = GetParam().words;
    // The parameters are built before any test runs, when the folder does not exist yet, so the
    // path is filled in here.
    for (auto& word : words)
        if (word == "@")
            word = (dir / "x.lnk").string();
    const auto call = CallWmain(words);
    ASSERT_LT(call.result, 0);
    const std::string line = ErrorLine(call.result);
    // Guards the subtraction below: with output shorter than the line the unsigned difference
    // would wrap, and substr would throw instead of reporting a failed check.
    ASSERT_GE(call.out.size(), line.size());
    EXPECT_EQ(call.out.substr(call.out.size() - line.size()), line);
    EXPECT_EQ(call.out.size() > line.size(), GetParam().driverPrints) << call.out;
    // A failed Create must leave no file. This also means the process run below starts from the
    // same state as the call above and can be held to the same output.
    EXPECT_FALSE(fs::exists(dir / "x.lnk"));
    const auto run = RunTrellick(words);
    EXPECT_EQ(run.out, call.out);
    EXPECT_EQ(run.exitCode, ExitStatus(call.result));
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, DriverFailures,
                         testing::Values(DriverFailure{"DumpOfAMissingFile", {"Dump", "@"}, false},
                                         DriverFailure{"CreateWithAnUnknownOption", {"Create", "@", "/Bogus"}, true}),
                         testing::PrintToStringParamName());

// wmain initialises OLE for itself and uninitialises it only when that worked:
// a caller's own initialisation is left as it was, and none is left behind.
bool OleIsInitialized()
{
    // Probes by creating a link object: only CO_E_NOTINITIALIZED counts as "not initialised", so a
    // creation that fails for another reason still answers true. The object is released at once
    // and the probe leaves nothing behind.
    IShellLinkW* link = nullptr;
    const HRESULT result =
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (link)
        link->Release();
    return result != CO_E_NOTINITIALIZED;
}

class OleAroundWmain : public testing::TestWithParam<bool> {};

TEST_P(OleAroundWmain, IsLeftAsTheCallerHadIt)
{
    const bool callerInitialised = GetParam();
    if (callerInitialised) {
        // S_OK, not merely success: OleInitialize answers S_FALSE when OLE is already initialised
        // on the thread, so this also shows that no earlier test left it so.
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
    }
    TempDir dir;
    // Called in this process, since the state of a child process could not be examined. The dump
    // fails on the missing file, so the clean-up is checked on a failing path.
    const auto call = CallWmain({"Dump", (dir / "missing.lnk").string()});
    EXPECT_NE(call.result, 0);
    EXPECT_EQ(OleIsInitialized(), callerInitialised);
    if (callerInitialised) {
        // Initialisations are counted: the caller's makes 1, wmain's raises it to 2 and must bring
        // it back to 1, so this call reaches 0. Had wmain kept its own, 1 would remain and the
        // probe would still succeed.
        OleUninitialize();
        EXPECT_FALSE(OleIsInitialized()) << "wmain left an initialisation of its own behind";
    }
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, OleAroundWmain, testing::Bool());

TEST(Verbs, DumpIgnoresWordsAfterThePath)
{
    TempDir dir;
    const std::string link = frontendtest::WriteRichLink(dir).string();
    const auto plain = RunTrellick({"Dump", link});
    const auto extra = RunTrellick({"Dump", link, "SZ_LINK", "/Path", "C:\\x"});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(extra.exitCode, plain.exitCode);
    EXPECT_EQ(extra.out, plain.out);
}

// Exit statuses are 8 bits: the low 8 bits of the result, never 0 for a failure.
struct StatusCase {
    // Unsigned, so that HRESULTs can be written in hexadecimal without a narrowing error in the
    // braces; the test casts to the int that ExitStatus takes.
    unsigned int result;
    int status;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << "0x" << std::hex << c.result; }

class ExitStatuses : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatuses, AreTheLow8BitsButNeverZeroForNonzero)
{
    EXPECT_EQ(ExitStatus(static_cast<int>(GetParam().result)), GetParam().status);
}

// 0x80070057 gives 0x57 and 0x800700FF gives 255. 0x80070100, 256 and 0x80000000 have a low byte
// of 0, which a shell would take for success, so they give 1. Only the result 0 gives 0.
INSTANTIATE_TEST_SUITE_P(FrontEnd, ExitStatuses,
                         testing::Values(StatusCase{0, 0}, StatusCase{87, 87}, StatusCase{0x80070057, 0x57},
                                         StatusCase{0x80004005, 5}, StatusCase{0x80070100, 1}, StatusCase{256, 1},
                                         StatusCase{0x80000000, 1}, StatusCase{0xFFFFFFFF, 0xFF},
                                         StatusCase{0x800700FF, 0xFF}, StatusCase{1, 1}));

TEST(ExitStatusOfTheBinary, IsTheLow8BitsOfAFailingHresult)
{
    TempDir dir;
    const std::string link = frontendtest::WriteRichLink(dir).string();
    // The verb and the link are there but no block name, so the command line passes the usage
    // check and the verb itself refuses it.
    const auto run = RunTrellick({"RemoveDatablock", link});
    EXPECT_EQ(run.exitCode, 0x57);
    EXPECT_EQ(run.out, ErrorLine(InvalidArgument));
}

// A dump that cannot be written (standard output on a full disk) is not a
// success, though the verb itself succeeded.
TEST(ExitStatusOfTheBinary, LostOutputIsAWriteFault)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "skipped: no /dev/full on this machine";
    testsupport::TempDir dir;
    ASSERT_EQ(testsupport::RunTrellick({"Create", (dir / "a.lnk").string(), "/Path", "C:\\a.txt"}).exitCode, 0);
    const std::string trellick = testsupport::TrellickBinary();
    // The shell opens /dev/full, where writes fail for lack of space. The paths arrive as $0 and
    // $1, so the shell does not parse their characters, and exec replaces the shell, so the exit
    // status is the program's own.
    const auto dumped =
        testsupport::Run({"/bin/sh", "-c", "exec \"$0\" Dump \"$1\" >/dev/full", trellick, (dir / "a.lnk").string()});
    EXPECT_EQ(dumped.exitCode, static_cast<int>(ERROR_WRITE_FAULT));
    const auto usage = testsupport::Run({"/bin/sh", "-c", "exec \"$0\" >/dev/full", trellick});
    EXPECT_EQ(usage.exitCode, static_cast<int>(ERROR_WRITE_FAULT)) << "the usage text was lost too";
}

// UTF-8 words become UTF-16; bytes that are not UTF-8 become U+DC80 to U+DCFF.
struct ConversionCase {
    const char* name;
    std::string utf8;
    std::u16string wide;
};

std::ostream& operator<<(std::ostream& out, const ConversionCase& c) { return out << c.name; }

class ArgumentConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(ArgumentConversion, GivesTheUtf16Form)
{
    EXPECT_EQ(WideFromUtf8Argument(GetParam().utf8.c_str()), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnd, ArgumentConversion,
    testing::Values(
        ConversionCase{"Empty", "", u""}, ConversionCase{"Ascii", "C:\\dir\\a b.lnk", u"C:\\dir\\a b.lnk"},
        ConversionCase{"TwoBytes", "caf\xC3\xA9", u"caf\u00E9"},
        ConversionCase{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
        ConversionCase{"FourBytesToSurrogatePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        ConversionCase{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        ConversionCase{"StrayContinuationByte", "a\x80z", u"a\xDC80z"},
        ConversionCase{"Latin1Byte", "\xFF\xFE", u"\xDCFF\xDCFE"},
        ConversionCase{"CutShortAtTheEnd", "ab\xE2\x82", u"ab\xDCE2\xDC82"},
        ConversionCase{"LeadByteBeforeAscii", "\xC3" "A", u"\xDCC3" "A"},
        ConversionCase{"OverlongSlash", "\xC0\xAF", u"\xDCC0\xDCAF"},
        ConversionCase{"OverlongThreeBytes", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
        ConversionCase{"EncodedSurrogate", "\xED\xB2\x80", u"\xDCED\xDCB2\xDC80"},
        ConversionCase{"AboveU10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
        ConversionCase{"ValidAfterInvalid", "\xFF\xC3\xA9", u"\xDCFF\u00E9"},
        ConversionCase{"ReplacementCharacterItself", "\xEF\xBF\xBD", u"\uFFFD"},
        ConversionCase{"FourByteSequenceCutBeforeAscii", "\xF0\x90\x80" "A", u"\xDCF0\xDC90\xDC80" "A"}));

TEST(ArgumentConversionOfTheBinary, AFileNameThatIsNotUtf8CanBeOpenedAndSaved)
{
    TempDir dir;
    // FF never occurs in UTF-8, and C3 needs a continuation byte but is followed by a dot, so both
    // take the escaped form on the way in and must become the same bytes again when the file is
    // opened and saved.
    const std::string name = "link-\xFF\xC3.lnk";
    const auto link = frontendtest::WriteRichLink(dir, name);
    const auto before = testsupport::ReadBytes(link);
    const auto run = RunTrellick({"RemoveDatablock", link.string(), "TRACKER"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 0);
    // The expected file is computed from the bytes before the run: just the tracker block is gone
    // and the rest is unchanged.
    EXPECT_EQ(testsupport::ReadBytes(link), frontendtest::WithoutBlocks(before, {0xA0000003}));
    // Saved under the same name, and no second file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// Every word but the link's path is text for the link: one that is not UTF-8
// is refused before anything is written, and would otherwise have reached the
// link as lone surrogates. Valid text beyond ASCII is taken.
struct TextWord {
    const char* name;
    std::vector<std::string> words;  // after "Create <link>" or "RemoveDatablock <link>"
    // Chooses the verb and the starting state: Create begins with no file, RemoveDatablock with a
    // complete link.
    bool create;
    int exitCode;
};
std::ostream& operator<<(std::ostream& out, const TextWord& c) { return out << c.name; }

class TextWords : public testing::TestWithParam<TextWord> {};

TEST_P(TextWords, ThatAreNotUtf8AreRefusedAndNothingIsWritten)
{
    TempDir dir;
    const fs::path link = dir / "a.lnk";
    if (!GetParam().create)
        frontendtest::WriteRichLink(dir, "a.lnk");
    // Remembered before the run, because "nothing is written" means two things: an absent file
    // stays absent, and an existing one keeps its bytes.
    const bool existed = fs::exists(link);
    const auto before = existed ? testsupport::ReadBytes(link) : testsupport::Bytes{};
    std::vector<std::string> args{GetParam().create ? "Create" : "RemoveDatablock", link.string()};
    args.insert(args.end(), GetParam().words.begin(), GetParam().words.end());
    const auto run = RunTrellick(args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    // An accepted word does write the link, so the checks below hold for refusals only.
    if (GetParam().exitCode == 0)
        return;
    EXPECT_EQ(run.out, ErrorLine(E_INVALIDARG));
    EXPECT_EQ(fs::exists(link), existed);
    if (existed) {
        EXPECT_EQ(testsupport::ReadBytes(link), before);
    }
}

// The bad byte stands in a different kind of word each time: comment, target, arguments, icon,
// flag name, block name. The last case has valid two-byte and three-byte characters and must
// succeed, which shows that the refusal depends on the encoding and not on text beyond ASCII.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, TextWords,
    testing::Values(TextWord{"Comment", {"/Path", "C:\\a.txt", "/Comment", "A\x80" "B"}, true, 87},
                    TextWord{"TargetPath", {"/Path", "C:\\caf\xE9.txt"}, true, 87},
                    TextWord{"Arguments", {"/Path", "C:\\a.txt", "/Arguments", "-x \xFF"}, true, 87},
                    TextWord{"Icon", {"/Path", "C:\\a.txt", "/Icon", "C:\\\xC3.ico,1"}, true, 87},
                    TextWord{"FlagName", {"/ForceCreate", "/AddSLDF", "EXP_SZ\xA0"}, true, 87},
                    TextWord{"BlockName", {"TRACKER\xC0\xAF"}, false, 87},
                    TextWord{"ValidUtf8Comment", {"/Path", "C:\\a.txt", "/Comment", "caf\xC3\xA9 \xE2\x82\xAC"}, true, 0}),
    testing::PrintToStringParamName());

}  // namespace
