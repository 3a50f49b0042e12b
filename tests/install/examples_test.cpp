// The examples of the README and of the manual page run as shown. An example
// is a series of "$ command" lines, a line ending in a backslash going on in
// the next, each followed by the output it must print; a last output line
// "..." stands for the rest. In the README they are the ```console blocks, in
// the manual page the .EX blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "installtree.h"

namespace {

namespace fs = testsupport::fs;
using testsupport::LinesOf;

struct Example {
    std::string command;
    std::vector<std::string> output;
};

// The text of a line of an .EX block as the reader sees it. Only the escapes
// that examples need are known; any other fails the test.
std::string Unescaped(const std::string& line)
{
    static const std::pair<const char*, const char*> escapes[] = {
        {"\\e", "\\"}, {"\\(aq", "'"}, {"\\(dq", "\""}, {"\\-", "-"}, {"\\&", ""}};
    std::string text;
    for (std::size_t i = 0; i < line.size();) {
        bool known = line[i] != '\\';
        if (!known) {
            for (const auto& [escape, meaning] : escapes)
                if (line.compare(i, std::strlen(escape), escape) == 0) {
                    text += meaning;
                    i += std::strlen(escape);
                    known = true;
                    break;
                }
            EXPECT_TRUE(known) << "an escape that examples do not use: " << line;
            if (!known)
                ++i;
            continue;
        }
        text += line[i++];
    }
    return text;
}

// The lines of the blocks that begin with `opening` and end with `closing`.
std::vector<std::string> BlockLines(const std::string& document, const std::string& opening,
                                    const std::string& closing, bool roff)
{
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : LinesOf(testsupport::ReadText(document))) {
        if (!inside)
            inside = line == opening;
        else if (line == closing)
            inside = false;
        else
            lines.push_back(roff ? Unescaped(line) : line);
    }
    return lines;
}

std::vector<Example> Examples(const std::vector<std::string>& lines)
{
    std::vector<Example> examples;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with("$ ")) {
            examples.push_back({lines[i].substr(2), {}});
            while (examples.back().command.ends_with("\\") && i + 1 < lines.size())
                examples.back().command += "\n" + lines[++i];
        } else if (!examples.empty()) {
            examples.back().output.push_back(lines[i]);
        } else {
            ADD_FAILURE() << "output before any command: " << lines[i];
        }
    }
    return examples;
}

std::string WithoutTrailingBlanks(std::string line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

// Runs the examples in order in `folder` with the built trellick first on the PATH.
void ExpectRunAsShown(const std::vector<Example>& examples, const fs::path& folder)
{
    ASSERT_FALSE(examples.empty());
    const std::string bin = fs::path(testsupport::TrellickBinary()).parent_path().string();
    for (const Example& example : examples) {
        SCOPED_TRACE("$ " + example.command);
        const auto run = installtree::Bash("cd " + installtree::Quoted(folder.string()) + " || exit 99\nexport PATH=" +
                                           installtree::Quoted(bin) + ":\"$PATH\"\n" + example.command);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        std::vector<std::string> printed = LinesOf(run.out);
        std::vector<std::string> shown = example.output;
        // Editors take blanks off the ends of lines; the program prints some there.
        for (std::string& line : printed)
            line = WithoutTrailingBlanks(line);
        if (!shown.empty() && shown.back() == "...") {
            shown.pop_back();
            printed.resize(std::min(printed.size(), shown.size()));
        }
        EXPECT_EQ(printed, shown);
    }
}

// Every verb has an example.
void ExpectEveryVerb(const std::vector<Example>& examples)
{
    for (const char* verb : {"trellick Dump ", "trellick Create ", "trellick RemoveDatablock ", "trellick Inspect "}) {
        bool found = false;
        for (const Example& example : examples)
            found = found || example.command.starts_with(verb);
        EXPECT_TRUE(found) << verb;
    }
}

TEST(Examples, OfTheReadmeRunAsShownFromTheRepositoryRoot)
{
    const std::string root = TRELLICK_SOURCE_ROOT;
    const auto examples = Examples(BlockLines(root + "README.md", "```console", "```", false));
    ExpectEveryVerb(examples);
    // A copy of the repository's sample, so that the examples write nothing into the tree.
    testsupport::TempDir folder;
    fs::create_directory(folder / "samples");
    fs::copy_file(root + "samples/cmd.lnk", folder / "samples/cmd.lnk");
    ExpectRunAsShown(examples, folder.path());
}

TEST(Examples, OfTheManualPageRunAsShown)
{
    const auto examples = Examples(BlockLines(std::string(TRELLICK_SOURCE_ROOT) + "docs/trellick.1", ".EX", ".EE", true));
    ExpectEveryVerb(examples);
    testsupport::TempDir folder;
    ExpectRunAsShown(examples, folder.path());
}

}  // namespace
