// Display names of the shell's root folders, asked for with a one-item list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "linkbuild.h"
#include "platform/guids.h"
#include "platform/shell32.h"
#include "testsupport.h"

namespace {

using Bytes = std::vector<BYTE>;

// Asks SHGetFileInfoW for the display name of an item list built in memory, with the list's
// address passed where a path normally goes. Both parameterized suites fill the record with 0xAB
// first, so that a written name or an untouched record can be told from leftover bytes. The first
// suite expects a name for each known folder GUID; the second expects 0 and an unchanged record
// for unsuitable lists, sizes and flags. The last test runs the command-line program instead,
// creating a link and looking for the folder's name in its dump.
constexpr UINT ByList = SHGFI_PIDL | SHGFI_DISPLAYNAME;

// A list of one 20-byte GUID item, with its end marker.
Bytes GuidList(const GUID& folder, BYTE type = 0x1F) { return linkbuild::IDList({linkbuild::GuidItem(type, folder)}); }

// Data4 is an array and can't be set from an initializer_list, so it starts zeroed and the copy
// fills it. The copy has no bound of its own: data4 may hold at most 8 bytes.
GUID Guid(DWORD data1, WORD data2, WORD data3, std::initializer_list<BYTE> data4)
{
    GUID guid{data1, data2, data3, {}};
    std::copy(data4.begin(), data4.end(), guid.Data4);
    return guid;
}

// The result points into the vector's own storage, so the list must outlive the call it is passed
// to.
LPCWSTR AsPath(const Bytes& list)
{
    return reinterpret_cast<LPCWSTR>(list.data());
}

struct KnownFolder {
    GUID folder;
    std::string name;
};
// Two folders may share a name; the first group of the GUID tells them apart.
void PrintTo(const KnownFolder& c, std::ostream* os) { *os << c.name << ' ' << std::hex << c.folder.Data1; }

class KnownFolderTest : public testing::TestWithParam<KnownFolder> {};

TEST_P(KnownFolderTest, RootItemGivesTheFolderName)
{
    // The same GUID has to give the same name under all three type bytes. RefusalTest shows the
    // other side: 0x31 and 0x2F with a good GUID give none.
    for (BYTE type : {BYTE{0x1F}, BYTE{0x9F}, BYTE{0x2E}}) {
        Bytes list = GuidList(GetParam().folder, type);
        SHFILEINFOW info;
        // A name stored without its terminator would run on into 0xABAB units and fail the
        // comparison below.
        std::memset(&info, 0xAB, sizeof info);
        ASSERT_EQ(SHGetFileInfoW(AsPath(list), 0, &info, sizeof info, ByList), 1u) << int(type);
        EXPECT_EQ(testsupport::U8(info.szDisplayName), GetParam().name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, KnownFolderTest,
    testing::Values(
        KnownFolder{CLSID_MyComputer, "This PC"}, KnownFolder{CLSID_NetworkPlaces, "Network"},
        KnownFolder{Guid(0xF02C1A0D, 0xBE21, 0x4350, {0x88, 0xB0, 0x73, 0x67, 0xFC, 0x96, 0xEF, 0x3C}), "Network"},
        KnownFolder{Guid(0x645FF040, 0x5081, 0x101B, {0x9F, 0x08, 0x00, 0xAA, 0x00, 0x2F, 0x95, 0x4E}), "Recycle Bin"},
        KnownFolder{Guid(0x21EC2020, 0x3AEA, 0x1069, {0xA2, 0xDD, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}), "Control Panel"},
        KnownFolder{Guid(0x26EE0668, 0xA00A, 0x44D7, {0x93, 0x71, 0xBE, 0xB0, 0x64, 0xC9, 0x86, 0x83}), "Control Panel"},
        KnownFolder{Guid(0x031E4825, 0x7B94, 0x4DC3, {0xB1, 0x31, 0xE9, 0x46, 0xB4, 0x4C, 0x8D, 0xD5}), "Libraries"},
        KnownFolder{Guid(0x679F85CB, 0x0220, 0x4080, {0xB2, 0x9B, 0x55, 0x40, 0xCC, 0x05, 0xAA, 0xB6}), "Quick access"},
        KnownFolder{Guid(0x018D5C66, 0x4533, 0x4307, {0x9B, 0x53, 0x22, 0x4D, 0xE2, 0xED, 0x1F, 0xE6}), "OneDrive"},
        KnownFolder{Guid(0x871C5380, 0x42A0, 0x1069, {0xA2, 0xEA, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}),
                    "Internet Explorer"},
        KnownFolder{Guid(0x450D8FBA, 0xAD25, 0x11D0, {0x98, 0xA8, 0x08, 0x00, 0x36, 0x1B, 0x11, 0x03}), "Documents"},
        KnownFolder{Guid(0x59031A47, 0x3F72, 0x44A7, {0x89, 0xC5, 0x55, 0x95, 0xFE, 0x6B, 0x30, 0xEE}),
                    "User's Files"},
        KnownFolder{Guid(0x2227A280, 0x3AEA, 0x1069, {0xA2, 0xDE, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D}), "Printers"},
        KnownFolder{Guid(0xB4FB3F98, 0xC1EA, 0x428D, {0xA7, 0x8A, 0xD1, 0xF5, 0x65, 0x9C, 0xBA, 0x93}), "Homegroup"},
        KnownFolder{Guid(0x7007ACC7, 0x3202, 0x11D1, {0xAA, 0xD2, 0x00, 0x80, 0x5F, 0xC1, 0x27, 0x0E}),
                    "Network Connections"}));

struct Refusal {
    std::string name;
    Bytes list;
    // The size claimed to the call, not that of the test's record, which is a full SHFILEINFOW in
    // every case.
    UINT infoSize;
    UINT flags;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, FailsAndLeavesTheRecordUntouched)
{
    const Refusal& test = GetParam();
    SHFILEINFOW info, before;
    std::memset(&info, 0xAB, sizeof info);
    before = info;
    EXPECT_EQ(SHGetFileInfoW(AsPath(test.list), 0, &info, test.infoSize, test.flags), 0u);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
}

Bytes TwoItems()
{
    // Both items are good and together name C:\, so it is the number of items that is refused.
    return linkbuild::IDList({linkbuild::GuidItem(0x1F, CLSID_MyComputer), linkbuild::DriveItem(0x2F, "C:\\")});
}

Bytes WithSize(Bytes list, BYTE size)
{
    // Changes the low byte of the first item's size. With 19 in place of 20 the next size field is
    // read at byte 19, across the last GUID byte (0x9D) and the first byte of the end marker, so
    // it is no longer zero.
    list[0] = size;
    return list;
}

const Bytes ThisPC = GuidList(CLSID_MyComputer);

INSTANTIATE_TEST_SUITE_P(
    Requests, RefusalTest,
    testing::Values(
        Refusal{"unknown GUID", GuidList(Guid(0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8})),
                sizeof(SHFILEINFOW), ByList},
        Refusal{"two items", TwoItems(), sizeof(SHFILEINFOW), ByList},
        Refusal{"empty list", {0, 0}, sizeof(SHFILEINFOW), ByList},
        Refusal{"item of 19 bytes", WithSize(ThisPC, 19), sizeof(SHFILEINFOW), ByList},
        Refusal{"file-system type", GuidList(CLSID_MyComputer, 0x31), sizeof(SHFILEINFOW), ByList},
        Refusal{"drive type", GuidList(CLSID_MyComputer, 0x2F), sizeof(SHFILEINFOW), ByList},
        Refusal{"display name without PIDL", ThisPC, sizeof(SHFILEINFOW), SHGFI_DISPLAYNAME},
        Refusal{"PIDL without display name", ThisPC, sizeof(SHFILEINFOW), SHGFI_PIDL},
        Refusal{"another flag too", ThisPC, sizeof(SHFILEINFOW), ByList | 0x100},
        Refusal{"record too small", ThisPC, sizeof(SHFILEINFOW) - 1, ByList}),
    testsupport::CaseName());

TEST(Refusal, NullListOrRecordFails)
{
    SHFILEINFOW info;
    EXPECT_EQ(SHGetFileInfoW(nullptr, 0, &info, sizeof info, ByList), 0u);
    EXPECT_EQ(SHGetFileInfoW(AsPath(ThisPC), 0, nullptr, sizeof info, ByList), 0u);
}

// A link whose target is a root folder: the dump names the folder.
TEST(DisplayNameInDump, RootFolderTargetIsShownByName)
{
    testsupport::TempDir dir;
    std::string link = (dir / "bin.lnk").string();
    testsupport::RunResult created =
        testsupport::RunTrellick({"Create", link, "/Pidl", "::{645FF040-5081-101B-9F08-00AA002F954E}"});
    ASSERT_EQ(created.exitCode, 0) << created.out << created.err;
    testsupport::RunResult dump = testsupport::RunTrellick({"Dump", link});
    ASSERT_EQ(dump.exitCode, 0) << dump.out << dump.err;
    // 1F is the item's type and 20b its size: a 2-byte size field, the type, one more byte and the
    // 16-byte GUID.
    EXPECT_NE(dump.out.find("PIDL: [1F 20b Recycle Bin]"), std::string::npos) << dump.out;
}

}  // namespace
