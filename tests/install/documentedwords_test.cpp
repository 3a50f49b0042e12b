// The manual page renders without a warning, has the sections a reader looks
// for, and gives every option word, block name and flag name that the
// program's own tables accept; the README names every block and flag name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "createcommand.h"
#include "installtree.h"
#include "vocabulary.h"

namespace {

const std::string ManPage = std::string(TRELLICK_SOURCE_ROOT) + "docs/trellick.1";

std::vector<std::string> Lines() { return testsupport::LinesOf(testsupport::ReadText(ManPage)); }

// The words of a macro line without the macro and the quotes: `.BI "/AddSLDF /Force" " flag"`
// gives "/AddSLDF", "/Force", "flag".
std::vector<std::string> MacroWords(const std::string& line)
{
    std::istringstream in(line.substr(line.find(' ') + 1));
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        std::erase(word, '"');
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

// The tag lines of the .TP entries of one section, as words.
std::vector<std::vector<std::string>> EntryTags(const std::string& section)
{
    const std::vector<std::string> lines = Lines();
    std::vector<std::vector<std::string>> tags;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with(".SH "))
            inside = lines[i] == ".SH " + section;
        else if (inside && lines[i] == ".TP" && i + 1 < lines.size())
            tags.push_back(MacroWords(lines[i + 1]));
    }
    return tags;
}

// The line after the tag of the entry for `name` in the section: its text.
std::string EntryText(const std::string& section, const std::string& name)
{
    const std::vector<std::string> lines = Lines();
    bool inside = false;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i].starts_with(".SH "))
            inside = lines[i] == ".SH " + section;
        else if (inside && lines[i] == ".TP" && lines[i + 1] == ".B " + name)
            return lines[i + 2];
    }
    return "";
}

std::string Narrow(const WCHAR* text)
{
    return testsupport::U8(text);
}

TEST(ManPage, RendersWithoutAWarning)
{
    const auto rendered = installtree::Bash("groff -man -ww -Tutf8 -z " + installtree::Quoted(ManPage));
    EXPECT_EQ(rendered.exitCode, 0);
    EXPECT_EQ(rendered.err, "");
}

TEST(ManPage, HasTheSectionsAReaderLooksFor)
{
    const std::vector<std::string> lines = Lines();
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "FILES", "EXAMPLES", "SEE ALSO"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(".SH ") + section), lines.end()) << section;
    EXPECT_NE(std::find(lines.begin(), lines.end(), ".BR lnkinfo (1)"), lines.end());
}

TEST(ManPage, EveryCreateOptionWordHasItsEntryAndSoHasEachMarkedForm)
{
    const auto tags = EntryTags("CREATE OPTIONS");
    auto hasEntry = [&](const std::vector<std::string>& words) {
        for (const auto& tag : tags)
            if (tag.size() >= words.size() && std::equal(words.begin(), words.end(), tag.begin()))
                return true;
        return false;
    };
    for (const CreateOption& option : CreateOptions)
        EXPECT_TRUE(hasEntry({Narrow(option.Word)})) << Narrow(option.Word);
    for (const WCHAR* marked : {u"/Pidl", u"/AddSLDF", u"/RemoveSLDF"})
        EXPECT_TRUE(hasEntry({Narrow(marked), Narrow(ForceMarker)})) << Narrow(marked);
}

// Each name of a table has its entry, which begins with the name's value.
template <std::size_t Count>
void ExpectNamesWithValues(const std::string& section, const NumberName (&table)[Count], const char* format)
{
    for (const NumberName& row : table) {
        char value[16];
        std::snprintf(value, sizeof value, format, row.Value);
        EXPECT_TRUE(EntryText(section, row.Name).starts_with(std::string(value) + ","))
            << row.Name << " in " << section << ": \"" << EntryText(section, row.Name) << "\"";
    }
}

TEST(ManPage, EveryBlockNameAndFlagNameHasItsEntryWithItsValue)
{
    ExpectNamesWithValues("BLOCK NAMES", DataBlockNames, "0x%08X");
    ExpectNamesWithValues("FLAG NAMES", LinkFlagNames, "0x%08X");
}

TEST(Readme, NamesEveryBlockNameAndFlagName)
{
    const std::string readme = testsupport::ReadText(std::string(TRELLICK_SOURCE_ROOT) + "README.md");
    auto expectNamed = [&](const auto& table) {
        for (const NumberName& row : table)
            EXPECT_NE(readme.find(std::string("`") + row.Name + "`"), std::string::npos) << row.Name;
    };
    expectNamed(DataBlockNames);
    expectNamed(LinkFlagNames);
}

}  // namespace
