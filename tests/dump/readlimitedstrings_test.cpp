// Links whose description, relative path, working directory or icon location
// claims more characters than Windows reads: what the link object takes from
// them, what both passes of the dump print, and that the verbs that rewrite
// such a link keep its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "linkfixture.h"
#include "linkreader.h"
#include "shelllinkobject.h"

namespace dumptest {
namespace {

using linkobject::Ref;
using testsupport::CallWmain;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::U8;
using testsupport::WriteBytes;

constexpr unsigned long NAME = 0x4, RELPATH = 0x8, WORKINGDIR = 0x10, ARGS = 0x20, ICONLOCATION = 0x40,
                        UNICODE = 0x80;
constexpr std::size_t Read = 260;  // the characters Windows reads of a limited section at most

// The five sections in file order; all but the arguments are read-limited.
enum Section { Name, RelativePath, WorkingDir, Arguments, IconLocation, SectionCount };

// A section's characters: letters whose sequence shows any shift or cut, each
// section starting at its own letter.
std::string Letters(Section section, std::size_t count)
{
    std::string text(count, ' ');
    for (std::size_t index = 0; index < count; ++index)
        text[index] = static_cast<char>('A' + (index + 5 * section) % 26);
    return text;
}

struct LimitedCase {
    std::string name;
    bool unicode;
    std::array<unsigned, SectionCount> counts;  // the count fields; the file stores at most 260 characters of a
                                                // limited section
    std::size_t nulAt;                          // a NUL among the stored characters there, if below 260
    std::size_t value;                          // the characters of each limited section the object takes
};

void PrintTo(const LimitedCase& c, std::ostream* out) { *out << c.name; }

// The stored characters of a section.
std::string Stored(const LimitedCase& c, Section section)
{
    const std::size_t stored = section == Arguments ? c.counts[section] : std::min<std::size_t>(c.counts[section], Read);
    std::string text = Letters(section, stored);
    if (section != Arguments && c.nulAt < stored)
        text[c.nulAt] = '\0';
    return text;
}

// What the object takes of a section.
std::string Value(const LimitedCase& c, Section section)
{
    return section == Arguments ? Letters(Arguments, c.counts[Arguments]) : Letters(section, c.value);
}

const Bytes SpecialFolderBlock = Block(0xA0000005, U32(36) + U32(0));

// The header, the five sections and, when asked, a special folder block, then the terminal block.
Bytes LinkBytes(const LimitedCase& c, bool withBlock = true)
{
    HeaderFields fields;
    fields.flags = NAME | RELPATH | WORKINGDIR | ARGS | ICONLOCATION | (c.unicode ? UNICODE : 0);
    fields.iconIndex = 2;
    Bytes file = Header(fields);
    for (int section = 0; section < SectionCount; ++section) {
        const std::string text = Stored(c, static_cast<Section>(section));
        file = file + U16(c.counts[section]) + (c.unicode ? Wide(text, false) : Narrow(text, false));
    }
    return file + (withBlock ? SpecialFolderBlock : Bytes{}) + TerminalBlock();
}

std::vector<LimitedCase> LimitedCases()
{
    struct Row {
        const char* name;
        std::array<unsigned, SectionCount> counts;
        std::size_t nulAt;
        std::size_t value;
    };
    const Row rows[] = {
        {"Count261", {261, 261, 261, 10, 261}, Read, 259},
        {"Count300", {300, 300, 300, 10, 300}, Read, 259},
        {"CountFFFF", {0xFFFF, 0xFFFF, 0xFFFF, 10, 0xFFFF}, Read, 259},
        // The 260th character read ends the text.
        {"Count260", {260, 260, 260, 10, 260}, Read, 259},
        {"Count259", {259, 259, 259, 10, 259}, Read, 259},
        {"LongArgumentsAfterCutSections", {300, 0xFFFF, 1693, 1000, 261}, Read, 259},
        {"NulBeforeTheCut", {300, 300, 300, 10, 300}, 100, 100},
    };
    std::vector<LimitedCase> cases;
    for (const Row& row : rows)
        for (bool unicode : {true, false})
            cases.push_back({std::string(row.name) + (unicode ? "Unicode" : "Ansi"), unicode, row.counts,
                             row.nulAt, row.value});
    return cases;
}

bool ClaimsMoreThanIsRead(const LimitedCase& c)
{
    for (int section = 0; section < SectionCount; ++section)
        if (section != Arguments && c.counts[section] > Read)
            return true;
    return false;
}

class ReadLimitedSections : public testing::TestWithParam<LimitedCase> {};

TEST_P(ReadLimitedSections, ObjectTakesWhatWindowsReads)
{
    const LimitedCase& c = GetParam();
    TempDir dir;
    WriteBytes(dir / "a.lnk", LinkBytes(c));
    Ref<IShellLinkW> link = linkobject::NewLink();
    ASSERT_EQ(linkobject::LoadFile(link.get(), dir / "a.lnk"), S_OK);

    std::u16string buffer(2000, u'#');
    ASSERT_EQ(link->GetDescription(buffer.data(), 2000), S_OK);
    EXPECT_EQ(U8(buffer.c_str()), Value(c, Name));
    ASSERT_EQ(link->GetWorkingDirectory(buffer.data(), 2000), S_OK);
    EXPECT_EQ(U8(buffer.c_str()), Value(c, WorkingDir));
    ASSERT_EQ(link->GetArguments(buffer.data(), 2000), S_OK);
    EXPECT_EQ(U8(buffer.c_str()), Value(c, Arguments));
    int index = 0;
    ASSERT_EQ(link->GetIconLocation(buffer.data(), 2000, &index), S_OK);
    EXPECT_EQ(U8(buffer.c_str()), Value(c, IconLocation));
    EXPECT_EQ(index, 2);

    // The relative path has no getter; its saved bytes show what the object
    // keeps once they are written from it: a changed string turns an ANSI
    // link's strings to UTF-16, each with its true count. (A Unicode link
    // keeps the stored bytes of the strings that did not change.)
    if (!c.unicode) {
        ASSERT_EQ(link->SetDescription(u"changed"), S_OK);
        ASSERT_EQ(linkobject::SaveFile(link.get(), dir / "b.lnk"), S_OK);
        const testsupport::LinkSections saved = testsupport::ReadLinkSections(ReadBytes(dir / "b.lnk"));
        ASSERT_TRUE(saved.whole);
        EXPECT_EQ(saved.strings.at("RELPATH"), Value(c, RelativePath));
    }
}

TEST_P(ReadLimitedSections, DumpShowsTheObjectsValuesAndTheRawPassResult)
{
    const LimitedCase& c = GetParam();
    const DumpRun run = DumpBytes(LinkBytes(c));
    ASSERT_TRUE(run.shellPassRan) << run.raw;
    // The raw pass reads every section by its count: a count that claims more
    // than is stored takes the next section's bytes, and in these links a later
    // read runs past the end of the file.
    if (ClaimsMoreThanIsRead(c))
        EXPECT_LT(run.result, 0);
    else
        EXPECT_EQ(run.result, 0);
    const std::string icon = Value(c, IconLocation);
    for (const std::string& line : std::vector<std::string>
         {"GetWorkingDirectory: " + Value(c, WorkingDir),
          // The pass's buffer holds 519 characters and the NUL.
          "GetArguments: " + Value(c, Arguments).substr(0, 519), "GetDescription: " + Value(c, Name),
          "GetIconLocation: " + icon + ",2", "EI:GetIconLocation: 0 " + icon + ",2 0x0002"})
        EXPECT_NE(run.shell.find("\n" + line + "\n"), std::string::npos) << line << "\nnot in:\n" << run.shell;
}

TEST_P(ReadLimitedSections, RemoveDatablockKeepsEveryOtherByte)
{
    const LimitedCase& c = GetParam();
    TempDir dir;
    const auto path = dir / "a.lnk";
    WriteBytes(path, LinkBytes(c));
    EXPECT_EQ(CallWmain({"RemoveDatablock", path.string(), "TRACKER"}).result, 0);
    EXPECT_EQ(ReadBytes(path), LinkBytes(c));
    EXPECT_EQ(CallWmain({"RemoveDatablock", path.string(), "SPECIALFOLDER"}).result, 0);
    EXPECT_EQ(ReadBytes(path), LinkBytes(c, false));
}

INSTANTIATE_TEST_SUITE_P(Dump, ReadLimitedSections, testing::ValuesIn(LimitedCases()), testsupport::CaseName());

// A changed string turns an ANSI link's strings to UTF-16; each cut section is
// then written as the object holds it, with its true count, so a reader that
// goes by the counts (the raw pass) reads what the object read.
TEST(ReadLimitedSections, ChangedAnsiLinkIsWrittenWithTrueCounts)
{
    const LimitedCase c{"", false, {300, 0xFFFF, 1693, 1000, 261}, Read, 259};
    TempDir dir;
    WriteBytes(dir / "a.lnk", LinkBytes(c));
    Ref<IShellLinkW> link = linkobject::NewLink();
    ASSERT_EQ(linkobject::LoadFile(link.get(), dir / "a.lnk"), S_OK);
    ASSERT_EQ(link->SetDescription(u"changed"), S_OK);
    ASSERT_EQ(linkobject::SaveFile(link.get(), dir / "b.lnk"), S_OK);

    const DumpRun run = DumpBytes(ReadBytes(dir / "b.lnk"));
    EXPECT_EQ(run.result, 0) << run.raw;
    for (const std::string& line : std::vector<std::string>{"NAME=changed", "RELPATH=" + Value(c, RelativePath),
                                    "WORKINGDIR=" + Value(c, WorkingDir), "ARGS=" + Value(c, Arguments),
                                    "ICONLOCATION=" + Value(c, IconLocation), "DataBlock: A0000005 16b SPECIALFOLDER"})
        EXPECT_NE(run.raw.find("\n" + line + "\n"), std::string::npos) << line << "\nnot in:\n" << run.raw;
}

}  // namespace
}  // namespace dumptest
