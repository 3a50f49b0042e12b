// The dump over the corpus of real links: no fault on any file or on cut
// copies of them, agreement with an independent reader, and golden outputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "dumpcommand.h"
#include "linkfixture.h"
#include "platform/ole32.h"

namespace dumptest {
namespace {

namespace fs = std::filesystem;

TEST(Corpus, EveryFileDumpsWithoutAFault)
{
    REQUIRE_CORPUS();
    for (const fs::path& file : testsupport::CorpusFiles()) {
        // The program runs as a separate process, so a crash on one file is recorded and the loop
        // goes on to the next.
        const testsupport::RunResult run = testsupport::RunTrellick({"Dump", file.string()});
        // A negative exit code stands for a signal, which the message shows by negating it: -11
        // prints as 11. A positive status passes, since a file may be refused without a fault.
        EXPECT_GE(run.exitCode, 0) << file << " ended by signal " << -run.exitCode << "\n" << run.err;
        EXPECT_EQ(run.err, "") << file;
    }
}

// The first line where two outputs differ, numbered from 1, with both lines.
std::string FirstDifference(const std::string& ours, const std::string& theirs)
{
    std::istringstream our(ours), their(theirs);
    std::string mine, reference;
    for (int line = 1;; ++line) {
        const bool haveMine = static_cast<bool>(std::getline(our, mine));
        const bool haveReference = static_cast<bool>(std::getline(their, reference));
        // Reached also by outputs that differ just in a final newline, which getline drops, and by
        // a caller whose two runs differ in exit status alone.
        if (!haveMine && !haveReference)
            return "the same text";
        if (!haveMine || !haveReference || mine != reference)
            return "line " + std::to_string(line) + ": " + (haveMine ? "\"" + mine + "\"" : "(end)") +
                   ", the reference program " + (haveReference ? "\"" + reference + "\"" : "(end)");
    }
}

// A build for another machine dumps every file as the reference program (the
// host's release build) does: the same output and exit status, whatever the
// machine's byte order and word size.
TEST(Corpus, EveryFileDumpsAsTheReferenceProgramDoes)
{
    REQUIRE_CORPUS();
    const std::string reference = TRELLICK_REFERENCE_PROGRAM;
    // Tested before the loop, as an empty string can't be run as a program.
    if (reference.empty())
        GTEST_SKIP() << "skipped: no reference program to compare with (tools/test gives the cross builds the "
                        "release build's, as -DTRELLICK_REFERENCE_PROGRAM=...)";
    const std::vector<fs::path> files = testsupport::CorpusFiles();
    std::size_t differing = 0;
    for (const fs::path& file : files) {
        const testsupport::RunResult ours = testsupport::RunTrellick({"Dump", file.string()});
        const testsupport::RunResult theirs = testsupport::Run({reference, "Dump", file.string()});
        // Standard error takes no part in the comparison. A file counts as differing when its
        // output or its exit status differs.
        if (ours.out == theirs.out && ours.exitCode == theirs.exitCode)
            continue;
        // The first few in full; the count says the rest.
        if (++differing <= 10)
            ADD_FAILURE() << file << ": exit status " << ours.exitCode << ", the reference program's "
                          << theirs.exitCode << "; " << FirstDifference(ours.out, theirs.out);
    }
    // The loop reports at most ten files in detail but counts past them, so this check gives the
    // full number.
    EXPECT_EQ(differing, 0u) << "of " << files.size() << " files dump otherwise than with " << reference;
}

// Dumps in-process every prefix of some corpus files: every section and every
// block cut at every byte.
TEST(Corpus, EveryPrefixOfASampleDumpsWithoutAFault)
{
    REQUIRE_CORPUS();
    const std::vector<fs::path> files = testsupport::CorpusFiles();
    testsupport::TempDir dir;
    const fs::path path = dir / "prefix.lnk";
    const std::u16string widePath = testsupport::U16(path.string());
    // The dump runs inside this process, so OLE is set up once here for the calls in the loop. The
    // result is kept to decide whether it must be undone.
    HRESULT initialized = OleInitialize(nullptr);
    std::size_t dumped = 0;
    // The step keeps the sample to twelve files at most, spread over the list, because the inner
    // loop makes a dump for each byte of a file. With 100 files the step is 100 / 12 + 1 = 9,
    // giving indexes 0, 9, ... 99; with fewer than twelve the step is 1 and none is left out.
    for (std::size_t index = 0; index < files.size(); index += files.size() / 12 + 1) {
        const Bytes bytes = testsupport::ReadBytes(files[index]);
        // The bound is inclusive, so the empty file and the whole file are dumped too: 100 bytes
        // give 101 dumps.
        for (std::size_t length = 0; length <= bytes.size(); ++length) {
            testsupport::WriteBytes(path, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)));
            // The captured text is dropped, as the test is that the call returns. A crash here
            // ends the whole test program.
            testsupport::CaptureStdout([&] { DumpCommand(widePath.c_str()); });
            ++dumped;
        }
    }
    // S_FALSE, for a thread that is already initialized, counts as success and needs its own
    // OleUninitialize. A failed call must not be balanced.
    if (SUCCEEDED(initialized))
        OleUninitialize();
    // With no files the loop does nothing, and this keeps such a run from passing.
    EXPECT_GT(dumped, 0u);
}

// The fields that both our raw pass and lnkinfo print, by lnkinfo's labels.
using Fields = std::map<std::string, std::string>;

// Strips leading blanks alone; text made up of blanks becomes empty.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first);
}

// Our raw pass (up to the first empty line).
Fields OurFields(const std::string& out)
{
    // The keys must match the dump's names exactly. The leading space in " Serial" or " Machine"
    // is the indentation of a detail line, so an unindented name of the same spelling doesn't
    // match.
    static const std::map<std::string, std::string> labels = {
        {"Size", "File size"},         {"IconIndex", "Icon index"},
        {"NAME", "Description"},       {"RELPATH", "Relative path"},
        {"WORKINGDIR", "Working directory"}, {"ARGS", "Command line arguments"},
        {"ICONLOCATION", "Icon location"},   {" Serial", "Drive serial number"},
        {" LocalBase", "Local path"},  {" Machine", "Machine identifier"}};
    Fields fields;
    std::string suffix, block, iconBlockPath;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        if (line.rfind("DataBlock: ", 0) == 0)
            block = line;
        // Splitting at the first '=' keeps later ones in the value: "ARGS=/x=1" gives the name
        // ARGS and the value "/x=1".
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
        if (name == " CommonSuffix")
            suffix = value;
        // Several block kinds print a " Wide" line, so the last header line seen decides whether
        // this one belongs to the icon block.
        if (name == " Wide" && block.find(" SZ_ICON/LOGO3") != std::string::npos)
            iconBlockPath = value;
        auto label = labels.find(name);
        // The first value for a label wins; a later line of the same name doesn't replace it.
        if (label != labels.end() && !fields.count(label->second))
            fields[label->second] = value;
    }
    // lnkinfo joins the local base path and the common path suffix into one
    // "Local path", and shows the icon environment block's path, when there is
    // one, as the "Icon location" (the string section holds the expanded path).
    if (fields.count("Local path"))
        fields["Local path"] += suffix;
    // Done after the loop because the block's path must override the ICONLOCATION value, which the
    // first-wins rule above would otherwise keep.
    if (!iconBlockPath.empty())
        fields["Icon location"] = iconBlockPath;
    // Both parsers turn the hexadecimal serial into decimal text, so letter case, leading zeros
    // and a 0x prefix don't count as differences: "0x1A" and "1a" both become "26".
    if (fields.count("Drive serial number"))
        fields["Drive serial number"] = std::to_string(std::strtoul(fields["Drive serial number"].c_str(), nullptr, 16));
    return fields;
}

Fields LnkinfoFields(const std::string& out)
{
    static const char* const wanted[] = {"File size", "Icon index", "Description", "Relative path",
                                         "Working directory", "Command line arguments", "Icon location",
                                         "Drive serial number", "Local path", "Machine identifier"};
    Fields fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // The first colon ends the label, so a value such as "C:\x" keeps its own.
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // The search backwards from the colon drops padding before it, and Trimmed drops the
        // indentation: "\tFile size\t: 459 bytes" gives "File size". A line that starts with a
        // colon wraps the start position and yields a label with that colon in it, which matches
        // no wanted name.
        const std::string label = Trimmed(line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1));
        for (const char* name : wanted)
            if (label == name && !fields.count(name))
                fields[name] = line.size() > colon + 2 ? line.substr(colon + 2) : "";
    }
    // "459 bytes" becomes "459", the bare number to compare. If the word is absent, find returns
    // npos and the text stays whole.
    if (fields.count("File size"))
        fields["File size"] = fields["File size"].substr(0, fields["File size"].find(" bytes"));
    if (fields.count("Drive serial number"))
        fields["Drive serial number"] = std::to_string(std::strtoul(fields["Drive serial number"].c_str(), nullptr, 16));
    return fields;
}

TEST(Corpus, RawPassAgreesWithLnkinfo)
{
    REQUIRE_CORPUS();
    REQUIRE_LNKINFO();
    std::size_t compared = 0;
    for (const fs::path& file : testsupport::CorpusFiles()) {
        const testsupport::RunResult theirs = testsupport::Run({testsupport::LnkinfoProgram(), file.string()});
        // A file that lnkinfo can't read gives nothing to compare with, so it is passed over.
        if (theirs.exitCode != 0)
            continue;
        const testsupport::RunResult ours = testsupport::RunTrellick({"Dump", file.string()});
        const Fields our = OurFields(ours.out), their = LnkinfoFields(theirs.out);
        for (const auto& [label, value] : their) {
            auto mine = our.find(label);
            // Just the labels that both sides print are compared; a field that our output lacks is
            // not a failure here.
            if (mine == our.end())
                continue;
            ++compared;
            EXPECT_EQ(mine->second, value) << file << ": " << label;
        }
    }
    // Guards the parsers: if a change of format made no label match, the loop would compare
    // nothing and still pass.
    EXPECT_GT(compared, 0u);
}

// Outputs checked by hand against the files' bytes.
struct GoldenCase {
    // Used twice, as the test's name and as the golden file's name without ".txt", so renaming a
    // case means renaming its file.
    const char* name;
    const char* corpusFile;
};
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, OutputIsByteForByteTheCheckedOne)
{
    REQUIRE_CORPUS();
    const GoldenCase& c = GetParam();
    const testsupport::RunResult run = testsupport::RunTrellick({"Dump", (testsupport::CorpusDir() / c.corpusFile).string()});
    // The golden folder is a sibling of the fixtures folder. TRELLICK_FIXTURES must not end in a
    // slash, or parent_path() would drop just the slash and look inside the fixtures folder.
    const fs::path golden = fs::path(TRELLICK_FIXTURES).parent_path() / "golden" / (std::string(c.name) + ".txt");
    EXPECT_EQ(run.out, testsupport::ReadText(golden)) << golden;
    EXPECT_EQ(run.exitCode, 0);
}

// A new case needs both the corpus file, given relative to the corpus folder, and a text file in
// the golden folder.
INSTANTIATE_TEST_SUITE_P(Dump, Golden,
                         ::testing::Values(GoldenCase{"xp_local", "Misc/local.file.xp.test"},
                                           GoldenCase{"xp_network", "Misc/remote.directory.xp.test"},
                                           GoldenCase{"seven_local", "Misc/local.file.seven.test"},
                                           GoldenCase{"ten_console", "Win10/01 - Command Prompt.lnk.test"},
                                           GoldenCase{"unicode_network", "Misc/unicodeNetworkPath.lnk.test"},
                                           GoldenCase{"darwin", "Misc/local.file.darwin.test"}),
                         testsupport::CaseName());

}  // namespace
}  // namespace dumptest
