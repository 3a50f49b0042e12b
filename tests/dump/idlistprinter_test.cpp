// The item ID list printer: item kinds by position, size and type, names, and
// lists that their buffer cuts off.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "idlistprinter.h"
#include "linkfixture.h"

namespace dumptest {
namespace {

const std::string SomeGuid = "12345678-9ABC-DEF0-1122-334455667788";
const std::string SomeGuidText = "{12345678-9ABC-DEF0-1122-334455667788}";
const std::string OtherGuid = "0A0B0C0D-0E0F-1011-1213-141516171819";
const std::string OtherGuidText = "{0A0B0C0D-0E0F-1011-1213-141516171819}";
const std::string ThisPc = "20D04FE0-3AEA-1069-A2D8-08002B30309D";
const std::string ControlPanel = "21EC2020-3AEA-1069-A2DD-08002B30309D";

// A file-system item: the name starts at offset 14.
Bytes NarrowNameItem(unsigned type, const std::string& name, bool terminate = true)
{
    return Item(type, Zeros(11) + Narrow(name, terminate));
}
Bytes WideNameItem(unsigned type, const std::string& name, bool terminate = true)
{
    return Item(type, Zeros(11) + Wide(name, terminate));
}

// The size that stands for a list the platform handed out, not one read from a file.
constexpr std::size_t WellFormedIDList = SIZE_MAX;

std::string DumpLine(const Bytes* list, const char* label, std::size_t bufferSize = WellFormedIDList)
{
    return testsupport::CaptureStdout([&] {
        if (bufferSize == WellFormedIDList)
            Dump(list ? reinterpret_cast<LPCITEMIDLIST>(list->data()) : nullptr, label);
        else
            Dump(linkformat::IdListView(linkformat::BoundedBytes(list->data(), bufferSize)), label);
    });
}

struct ListCase {
    const char* name;
    Bytes list;
    std::string expected;  // the line without its label
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ItemKinds : public ::testing::TestWithParam<ListCase> {};

TEST_P(ItemKinds, PrintsOneGroupPerItem)
{
    const ListCase& c = GetParam();
    EXPECT_EQ(DumpLine(&c.list, nullptr), c.expected + "\n");
    // The same list read from a file, bounded by a buffer that holds it exactly.
    EXPECT_EQ(DumpLine(&c.list, nullptr, c.list.size()), c.expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Dump, ItemKinds,
    ::testing::Values(
        ListCase{"Empty", U16(0), "[Desktop (Empty)]"},
        ListCase{"GuidAtPosition0", IDList({GuidItem(0x1F, SomeGuid)}), "[1F 20b " + SomeGuidText + "]"},
        ListCase{"HighBitIgnoredButPrinted", IDList({GuidItem(0x9F, SomeGuid)}), "[9F 20b " + SomeGuidText + "]"},
        ListCase{"RootTypeAtPosition1IsOther", IDList({GuidItem(0x1F, SomeGuid), GuidItem(0x1F, OtherGuid)}),
                 "[1F 20b " + SomeGuidText + "] [1F 20b ?]"},
        ListCase{"FolderTypeAtPosition0IsOther", IDList({GuidItem(0x2E, SomeGuid)}), "[2E 20b ?]"},
        ListCase{"FolderTypeAtPosition1IsGuid", IDList({GuidItem(0x1F, SomeGuid), GuidItem(0x2E, OtherGuid)}),
                 "[1F 20b " + SomeGuidText + "] [2E 20b " + OtherGuidText + "]"},
        // Each GUID item is named alone, from its own bytes: a known root folder
        // beside an unknown GUID, at either position.
        ListCase{"KnownRootThenUnknownFolder", IDList({GuidItem(0x1F, ThisPc), GuidItem(0x2E, OtherGuid)}),
                 "[1F 20b This PC] [2E 20b " + OtherGuidText + "]"},
        ListCase{"UnknownRootThenKnownFolder", IDList({GuidItem(0x1F, SomeGuid), GuidItem(0x2E, ControlPanel)}),
                 "[1F 20b " + SomeGuidText + "] [2E 20b Control Panel]"},
        ListCase{"GuidShapeAtPosition2IsOther",
                 IDList({GuidItem(0x1F, SomeGuid), GuidItem(0x2E, OtherGuid), GuidItem(0x2E, OtherGuid)}),
                 "[1F 20b " + SomeGuidText + "] [2E 20b " + OtherGuidText + "] [2E 20b ?]"},
        ListCase{"DriveAtPosition1", IDList({GuidItem(0x1F, SomeGuid), DriveItem(0x2F, "C:\\")}),
                 "[1F 20b " + SomeGuidText + "] [2F 25b \"C:\\\"]"},
        ListCase{"DriveTextAtMostThree", IDList({GuidItem(0x1F, SomeGuid), DriveItem(0x23, "D:\\xyz")}),
                 "[1F 20b " + SomeGuidText + "] [23 25b \"D:\\\"]"},
        ListCase{"DriveAtPosition0IsOther", IDList({DriveItem(0x2F, "C:\\")}), "[2F 25b ?]"},
        // Only an item of exactly 25 bytes is a drive.
        ListCase{"Drive24BytesIsOther", IDList({GuidItem(0x1F, SomeGuid), Item(0x2F, Sized(Narrow("C:\\"), 21))}),
                 "[1F 20b " + SomeGuidText + "] [2F 24b ?]"},
        ListCase{"Drive26BytesIsOther", IDList({GuidItem(0x1F, SomeGuid), Item(0x2F, Sized(Narrow("C:\\"), 23))}),
                 "[1F 20b " + SomeGuidText + "] [2F 26b ?]"},
        ListCase{"FileSystem14BytesIsOther", IDList({Item(0x32, Zeros(11))}), "[32 14b ?]"},
        ListCase{"FileSystem15Bytes", IDList({Item(0x32, Zeros(12))}), "[32 15b \"\"]"},
        ListCase{"NarrowName", IDList({NarrowNameItem(0x32, "notes.txt")}), "[32 24b \"notes.txt\"]"},
        ListCase{"NarrowNameHighBit", IDList({NarrowNameItem(0xB1, "Dir")}), "[B1 18b \"Dir\"]"},
        ListCase{"WideName", IDList({WideNameItem(0x36, "Ünï")}), "[36 22b \"Ünï\"]"},
        ListCase{"NameEndsAtNul", IDList({Item(0x31, Zeros(11) + Narrow("ab") + Narrow("cd"))}), "[31 20b \"ab\"]"},
        ListCase{"NarrowNameAtMost256", IDList({NarrowNameItem(0x32, std::string(300, 'x'))}),
                 "[32 315b \"" + std::string(256, 'x') + "\"]"},
        ListCase{"OtherType", IDList({Item(0x71, Zeros(5))}), "[71 8b ?]"},
        ListCase{"ShortItemOfOneByte", Bytes{0x01, 0x00, 0x00}, "[? 1b]"},
        ListCase{"ShortItemsThenItem", Bytes{0x02, 0x00} + IDList({Item(0x71, Zeros(1))}), "[? 2b] [71 4b ?]"}),
    testsupport::CaseName());

TEST(DumpLabel, NullListPrintsDesktopNull)
{
    EXPECT_EQ(DumpLine(nullptr, "PIDL:"), "PIDL: [Desktop (NULL)]\n");
}

TEST(DumpLabel, NonNullEmptyLabelPrintsOneSpace)
{
    const Bytes empty = U16(0);
    EXPECT_EQ(DumpLine(&empty, ""), " [Desktop (Empty)]\n");
    const Bytes one = IDList({Item(0x71, Zeros(1))});
    EXPECT_EQ(DumpLine(&one, "GetIDList:"), "GetIDList: [71 4b ?]\n");
}

TEST(DumpNames, KnownRootFolderGetsTheShellsName)
{
    // My Computer, which the shell names; an unknown GUID falls back to its text.
    const Bytes list = IDList({GuidItem(0x1F, ThisPc)});
    const std::string line = DumpLine(&list, nullptr);
    EXPECT_EQ(line.rfind("[1F 20b ", 0), 0u) << line;
    EXPECT_EQ(line.find('{'), std::string::npos) << line;
}

struct EscapeCase {
    const char* name;
    Bytes item;
    std::string expectedName;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class NameEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(NameEscapes, ControlCharactersAreShownEscaped)
{
    const Bytes list = IDList({GetParam().item});
    const std::string line = DumpLine(&list, nullptr);
    EXPECT_NE(line.find("\"" + GetParam().expectedName + "\""), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Dump, NameEscapes,
    ::testing::Values(
        EscapeCase{"NarrowTab", NarrowNameItem(0x32, "a\tb"), "a\\x{09}b"},
        EscapeCase{"NarrowEscapeAndDel", NarrowNameItem(0x32, "\x1b[2J\x7f"), "\\x{1B}[2J\\x{7F}"},
        // Windows-1252: 0x81 is a C1 control, 0x80 the euro sign, 0xE9 e acute.
        EscapeCase{"NarrowCodePage", NarrowNameItem(0x32, "\x81\x80\xe9\x9d"), "\\x{81}€é\\x{9D}"},
        EscapeCase{"WideC1AndLineBreak", WideNameItem(0x36, "x\u0085y\n"), "x\\x{85}y\\x{0A}"},
        EscapeCase{"WideNonAsciiKept", WideNameItem(0x36, "日本\u00a0"), "日本\u00a0"}),
    testsupport::CaseName());

struct CutCase {
    const char* name;
    Bytes buffer;
    std::size_t bufferSize;  // 0: the whole buffer
    const char* label;
    std::string expected;
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class CutLists : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutLists, NothingPastTheBufferIsRead)
{
    const CutCase& c = GetParam();
    // The buffer is copied to exactly its size, so that a read past it is a fault.
    const std::size_t size = c.bufferSize ? c.bufferSize : c.buffer.size();
    Bytes exact(c.buffer.begin(), c.buffer.begin() + static_cast<long>(size));
    EXPECT_EQ(DumpLine(&exact, c.label, size), c.expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Dump, CutLists,
    ::testing::Values(
        CutCase{"NoEndMarker", GuidItem(0x1F, SomeGuid), 0, nullptr, "[1F 20b " + SomeGuidText + "] <cut>"},
        CutCase{"HalfAnEndMarker", GuidItem(0x1F, SomeGuid) + Bytes{0}, 0, nullptr,
                "[1F 20b " + SomeGuidText + "] <cut>"},
        CutCase{"SecondItemOverruns", IDList({GuidItem(0x1F, SomeGuid), NarrowNameItem(0x32, "abcdef")}), 30, "",
                " [1F 20b " + SomeGuidText + "] <cut>"},
        CutCase{"FirstItemOverruns", IDList({NarrowNameItem(0x32, "abcdef")}), 10, "", " <cut>"},
        CutCase{"NoRoomForASize", Bytes{0x14}, 0, "", " <cut>"},
        CutCase{"NarrowNameWithoutNul", IDList({NarrowNameItem(0x32, "abc", false)}), 0, nullptr,
                "[32 17b \"abc<cut>\"]"},
        CutCase{"WideNameWithoutNul", IDList({WideNameItem(0x36, "ab", false)}), 0, nullptr, "[36 18b \"ab<cut>\"]"},
        // An odd byte left for a wide name: one whole character, then the cut.
        CutCase{"WideNameOddEnd", IDList({Item(0x36, Zeros(11) + Wide("a", false) + Bytes{0x62})}), 0, nullptr,
                "[36 17b \"a<cut>\"]"}),
    testsupport::CaseName());

TEST(CutLists, WellFormedNamesAreNotMarked)
{
    // A name whose NUL is the item's last byte is whole.
    const Bytes list = IDList({NarrowNameItem(0x32, "abc")});
    EXPECT_EQ(DumpLine(&list, nullptr, list.size()), "[32 18b \"abc\"]\n");
}

}  // namespace
}  // namespace dumptest
