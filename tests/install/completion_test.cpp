// The bash completion, driven through a real bash with and without the
// bash-completion package loaded: verbs, link files, the option words of
// Create, block names and flag names, each where the program reads one.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "createcommand.h"
#include "installtree.h"
#include "vocabulary.h"

namespace {

namespace fs = testsupport::fs;

const char* const CompletionPackage = "/usr/share/bash-completion/bash_completion";

struct Completion {
    std::vector<std::string> words;  // the command line; the last word is the one being completed
    std::vector<std::string> offered;
};

// The words the completion offers for each command line, sorted, from one
// bash run in `folder`.
std::vector<std::vector<std::string>> Offered(bool withPackage, const std::vector<Completion>& cases, const fs::path& folder)
{
    std::string script;
    if (withPackage)
        script += std::string("source ") + CompletionPackage + " || exit 1\n";
    script += "source " + installtree::Quoted(std::string(TRELLICK_SOURCE_ROOT) + "completion/trellick") + "\n";
    script += "cd " + installtree::Quoted(folder.string()) + "\n";
    script +=
        "offer() {\n"
        "  COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "  COMP_LINE=\"${COMP_WORDS[*]}\"; COMP_POINT=${#COMP_LINE}\n"
        "  _trellick trellick \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
        "  echo \"${COMPREPLY[*]}\"\n"
        "}\n";
    for (const Completion& c : cases) {
        script += "offer";
        for (const std::string& word : c.words) {
            script += ' ';
            script += installtree::Quoted(word);
        }
        script += "\n";
    }
    const auto run = installtree::Bash(script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Bash sorts what it shows, so the order offered does not matter.
    std::vector<std::vector<std::string>> offered;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        offered.emplace_back(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
        std::sort(offered.back().begin(), offered.back().end());
    }
    return offered;
}

std::string CommandLine(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words)
        line += word + " ";
    return line;
}

// The shell the completion runs in: a plain bash, or one with the package loaded.
struct Shell {
    const char* name;
    bool withPackage;
};

std::ostream& operator<<(std::ostream& out, const Shell& shell)
{
    return out << shell.name;
}

class BashCompletion : public testing::TestWithParam<Shell> {
protected:
    void ExpectOffers(const std::vector<Completion>& cases, const fs::path& folder = fs::temp_directory_path())
    {
        if (GetParam().withPackage && !fs::exists(CompletionPackage))
            GTEST_SKIP() << "skipped: bash-completion is not installed";
        const auto offered = Offered(GetParam().withPackage, cases, folder);
        ASSERT_EQ(offered.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            std::vector<std::string> expected = cases[i].offered;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(offered[i], expected) << "completing: " << CommandLine(cases[i].words);
        }
    }
};

TEST_P(BashCompletion, OffersTheWordsThatFitWhereTheyStand)
{
    ExpectOffers({
        {{"trellick", ""}, {"Create", "Dump", "Inspect", "RemoveDatablock"}},
        {{"trellick", "d"}, {"Dump"}},
        {{"trellick", "Create", "x.lnk", "/A"}, {"/Arguments", "/AddExp", "/AddExpIcon", "/AddSLDF"}},
        // Words match in any case, as the program matches them.
        {{"trellick", "create", "x.lnk", "/a"}, {"/Arguments", "/AddExp", "/AddExpIcon", "/AddSLDF"}},
        {{"trellick", "Create", "x.lnk", "/Comment", "hello", "/D"}, {"/Dump"}},
        // An argument word is never an option, whatever it reads.
        {{"trellick", "Create", "x.lnk", "/Comment", "/A"}, {}},
        {{"trellick", "Create", "x.lnk", "/Comment", "/Path", "/D"}, {"/Dump"}},
        {{"trellick", "RemoveDatablock", "x.lnk", "SZ_"}, {"SZ_LINK", "SZ_ICON"}},
        {{"trellick", "RemoveDatablock", "x.lnk", "TRACKER", "sz_i"}, {"SZ_ICON"}},
        {{"trellick", "Create", "x.lnk", "/RemoveDatablock", "SZ_"}, {"SZ_LINK", "SZ_ICON"}},
        {{"trellick", "Create", "x.lnk", "/AddSLDF", "RUNAS"}, {"RUNAS_USER"}},
        {{"trellick", "Create", "x.lnk", "/AddSLDF", "RUN"}, {"RUN_IN_SEPARATE", "RUNAS_USER", "RUN_WITH_SHIMLAYER"}},
        {{"trellick", "Create", "x.lnk", "/AddSLDF", "/F"}, {"/Force"}},
        {{"trellick", "Create", "x.lnk", "/AddSLDF", "/Force", "RUN"},
         {"RUN_IN_SEPARATE", "RUNAS_USER", "RUN_WITH_SHIMLAYER"}},
        {{"trellick", "Create", "x.lnk", "/RemoveSLDF", "/Force", "EXP_I"}, {"EXP_ICON_SZ"}},
        // /AddSLDF refuses the flags that say which sections a link holds; /RemoveSLDF takes them.
        {{"trellick", "Create", "x.lnk", "/AddSLDF", "UNI"}, {}},
        {{"trellick", "Create", "x.lnk", "/AddSLDF", "/Force", "ICON"}, {}},
        {{"trellick", "Create", "x.lnk", "/RemoveSLDF", "UNI"}, {"UNICODE"}},
        // After a marked flag the next word is an option again.
        {{"trellick", "Create", "x.lnk", "/AddSLDF", "/Force", "EXP_SZ", "/D"}, {"/Dump"}},
        {{"trellick", "Create", "x.lnk", "/Pidl", "/Force", "C:\\x", "/D"}, {"/Dump"}},
        {{"trellick", "Create", "x.lnk", "/SpecialFolderOffset", "s"}, {"System"}},
        {{"trellick", "Create", "x.lnk", "/SpecialFolderOffset", "System", ""}, {}},
        {{"trellick", "Create", "x.lnk", "/SpecialFolderOffset", "System", "-3", "/D"}, {"/Dump"}},
        // Dump takes nothing after its link.
        {{"trellick", "Dump", "x.lnk", ""}, {}},
        // Inspect's options before its paths, and the values they take.
        {{"trellick", "Inspect", "--"}, {"--format", "--codepage", "--jobs", "--"}},
        {{"trellick", "Inspect", "--codepage", "a"}, {"auto"}},
        {{"trellick", "Inspect", "--codepage", "93"}, {"932", "936"}},
        {{"trellick", "Inspect", "--codepage", "936", "--j"}, {"--jobs"}},
        {{"trellick", "Inspect", "--j"}, {"--jobs"}},
        {{"trellick", "Inspect", "--format", ""}, {"jsonl"}},
        {{"trellick", "Inspect", "--jobs", ""}, {}},
        {{"trellick", "Inspect", "--jobs", "4", "--f"}, {"--format"}},
    });
}

TEST_P(BashCompletion, OffersLinkFilesAndFoldersForTheLinkAndAnyFileWhenNoLinkFileMatches)
{
    testsupport::TempDir folder;
    fs::create_directories(folder / "links/saved");
    fs::create_directory(folder / "texts");
    for (const char* name : {"cmd.lnk", "OLD.LNK", "notes.txt", "new.test", "links/inner.lnk", "links/inner.txt",
                             "texts/a.test", "texts/b.txt"})
        testsupport::WriteBytes(folder / name, {});
    ExpectOffers({{{"trellick", "Dump", ""}, {"links", "texts", "OLD.LNK", "cmd.lnk"}},
                  {{"trellick", "Create", "c"}, {"cmd.lnk"}},
                  {{"trellick", "RemoveDatablock", "links/"}, {"links/saved", "links/inner.lnk"}},
                  {{"trellick", "Dump", "n"}, {"new.test", "notes.txt"}},
                  {{"trellick", "Dump", "texts/"}, {"texts/a.test", "texts/b.txt"}},
                  // Inspect takes links and folders in every word after its options.
                  {{"trellick", "Inspect", "cmd.lnk", "l"}, {"links"}},
                  {{"trellick", "Inspect", "--jobs", "2", "l"}, {"links"}},
                  {{"trellick", "Inspect", "--", "-"}, {}},
                  {{"trellick", "Inspect", "cmd.lnk", "--j"}, {}}},
                 folder.path());
}

std::vector<std::string> Names(const auto& table)
{
    std::vector<std::string> names;
    for (const auto& row : table)
        names.push_back(row.Name);
    return names;
}

TEST_P(BashCompletion, KnowsEveryWordOfTheProgramsOwnTables)
{
    std::vector<std::string> options;
    for (const CreateOption& option : CreateOptions)
        options.push_back(testsupport::U8(option.Word));
    std::vector<std::string> flagsAndMarker = Names(LinkFlagNames);
    flagsAndMarker.push_back(testsupport::U8(ForceMarker));
    // The flags that /AddSLDF takes: those above UNICODE, the last section flag.
    std::vector<std::string> addableFlags;
    for (const auto& row : LinkFlagNames)
        if (row.Value > SLDF_UNICODE)
            addableFlags.push_back(row.Name);
    ExpectOffers({
        {{"trellick", "Create", "x.lnk", "/"}, options},
        {{"trellick", "RemoveDatablock", "x.lnk", ""}, Names(DataBlockNames)},
        {{"trellick", "Create", "x.lnk", "/RemoveSLDF", ""}, flagsAndMarker},
        {{"trellick", "Create", "x.lnk", "/AddSLDF", "/Force", ""}, addableFlags},
    });
}

INSTANTIATE_TEST_SUITE_P(Bash, BashCompletion,
                         testing::Values(Shell{"Plain", false}, Shell{"WithTheCompletionPackage", true}),
                         testsupport::CaseName());

}  // namespace
