// The ID list view: the items of a list within its bytes and how the walk
// ends, and the typed views of the items the shell writes.
#include <gtest/gtest.h>

#include <vector>

#include "linkformat/idlist.h"
#include "viewbytes.h"

namespace viewtest {
namespace {

using linkformat::IdListEnd;
using linkformat::IdListItem;
using linkformat::IdListView;

const Bytes ThisPcGuid = {0xE0, 0x4F, 0xD0, 0x20, 0xEA, 0x3A, 0x69, 0x10,
                          0xA2, 0xD8, 0x08, 0x00, 0x2B, 0x30, 0x30, 0x9D};

struct ListCase {
    const char* name;
    Bytes bytes;
    std::vector<WORD> sizes;  // of the items walked
    IdListEnd end;
    std::size_t itemBytes;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListCases, WalkTheWholeItems)
{
    const ListCase& c = GetParam();
    const IdListView list(View(c.bytes), 100);
    std::vector<WORD> sizes;
    std::size_t expectedOffset = 100;
    for (const IdListItem& item : list) {
        EXPECT_EQ(item.offset, expectedOffset);
        EXPECT_EQ(item.position, sizes.size());
        expectedOffset += item.Size();
        sizes.push_back(item.Size());
    }
    EXPECT_EQ(sizes, c.sizes);
    const IdListView::Extent extent = list.Measure();
    EXPECT_EQ(extent.end, c.end);
    EXPECT_EQ(extent.itemBytes, c.itemBytes);
    EXPECT_EQ(extent.items, c.sizes.size());
}

INSTANTIATE_TEST_SUITE_P(
    IdList, ListCases,
    ::testing::Values(
        ListCase{"EndMarkerAlone", U16(0), {}, IdListEnd::Marker, 0},
        ListCase{"TwoItemsAndMarker", Cat({Item(0x1F, Zeros(17)), Item(0x32, Zeros(2)), U16(0)}), {20, 5},
                 IdListEnd::Marker, 25},
        ListCase{"BytesAfterTheMarkerAreNotItems", Cat({Item(0x31, Zeros(1)), U16(0), Item(0x31, Zeros(1))}), {4},
                 IdListEnd::Marker, 4},
        ListCase{"ItemsFillTheBytes", Item(0x31, Zeros(3)), {6}, IdListEnd::EndOfBytes, 6},
        ListCase{"NoBytes", Bytes{}, {}, IdListEnd::EndOfBytes, 0},
        ListCase{"ItemPastTheEnd", Cat({Item(0x31, Zeros(1)), U16(40), Zeros(10)}), {4}, IdListEnd::Cut, 4},
        ListCase{"SizeFieldCut", Cat({Item(0x31, Zeros(1)), Bytes{0x05}}), {4}, IdListEnd::Cut, 4},
        // An item of one byte is walked: the next size field starts inside it.
        ListCase{"OneByteItem", Cat({U16(1), Bytes{0x00, 0x00}}), {1}, IdListEnd::Marker, 1},
        // The size is little-endian: 0x0100 would be a big-endian read of 01 00.
        ListCase{"SizeByteOrder", Cat({Bytes{0x05, 0x00, 0x31, 0x00, 0x00}, U16(0)}), {5}, IdListEnd::Marker, 5}));

TEST(IdListItems, GuidAndDriveItems)
{
    const Bytes bytes = Cat({Item(0x9F, Cat({Bytes{0x50}, ThisPcGuid})), Item(0x2F, Sized(Narrow("C:\\"), 22)), U16(0)});
    const IdListView list(View(bytes));
    std::vector<IdListItem> items(list.begin(), list.end());
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Type(), BYTE{0x9F});
    // The high bit of the type aside.
    std::optional<GUID> folder = linkformat::GuidItemFolder(items[0], linkformat::RootItemType);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(*folder == CLSID_MyComputer);
    EXPECT_FALSE(linkformat::GuidItemFolder(items[0], linkformat::NamespaceItemType));
    EXPECT_FALSE(linkformat::GuidItemFolder(items[1], linkformat::RootItemType));
    EXPECT_EQ(linkformat::DriveItemText(items[1]).Terminated(), u"C:\\");
}

// A file entry item of Windows 7 and later: size, type, sort byte, file size,
// modified date and time, attributes, the 8.3 name, then the extension block
// (version 9) with the long name, and the block's offset in the last two bytes.
Bytes FileEntry(BYTE type, WORD version, const std::string& shortName, const std::string& longName)
{
    const Bytes head = Cat({Bytes{0x00}, U32(0x12345678), U16(0x4B21), U16(0x6C09), U16(0x0020), Narrow(shortName)});
    const std::size_t extensionOffset = 3 + head.size();
    Bytes extension = Cat({U16(version), U32(0xBEEF0004), U16(0x4B22), U16(0x6C0A), U16(0x4B23), U16(0x6C0B),
                           U16(0x002E), U16(0), U32(0x00ABCDEF), U16(0x0012), U16(0x0034), Zeros(8), U16(0),
                           Zeros(version >= 8 ? 4 : 0), Zeros(version >= 9 ? 4 : 0), Wide(longName),
                           U16(extensionOffset)});
    extension = Cat({U16(2 + extension.size()), extension});
    // The item's last two bytes point at the block.
    return Item(type, Cat({head, extension, U16(extensionOffset)}));
}

TEST(IdListItems, FileEntryWithItsExtensionBlock)
{
    const Bytes bytes = Cat({FileEntry(0x32, 9, "PROGRA~1.EXE", "Program File.exe"), U16(0)});
    const IdListItem item = *IdListView(View(bytes)).begin();
    std::optional<linkformat::FileEntryItem> entry = linkformat::ReadFileEntryItem(item);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->isDirectory);
    EXPECT_EQ(entry->fileSize, 0x12345678u);
    EXPECT_EQ(entry->modified.date, 0x4B21);
    EXPECT_EQ(entry->modified.time, 0x6C09);
    EXPECT_EQ(entry->attributes, 0x20);
    EXPECT_EQ(entry->shortName.Terminated(), u"PROGRA~1.EXE");
    ASSERT_TRUE(entry->extension);
    EXPECT_EQ(entry->extension->version, 9);
    EXPECT_EQ(entry->extension->created.date, 0x4B22);
    EXPECT_EQ(entry->extension->accessed.time, 0x6C0B);
    EXPECT_EQ(entry->extension->longName, u"Program File.exe");
    EXPECT_EQ(entry->extension->mftEntry, 0x001200ABCDEFull);
    EXPECT_EQ(entry->extension->mftSequence, WORD{0x34});
}

// What each version of the extension block holds: the long name where that
// version keeps it, and the MFT reference from version 7 on.
struct ExtensionCase {
    const char* name;
    WORD version;
    std::optional<std::u16string> longName;
    std::optional<ULONGLONG> mftEntry;
    std::optional<WORD> mftSequence;
};
void PrintTo(const ExtensionCase& c, std::ostream* os) { *os << c.name; }

class ExtensionVersions : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionVersions, HoldTheirFields)
{
    const ExtensionCase& c = GetParam();
    const Bytes bytes = Cat({FileEntry(0x32, c.version, "TOOL.EXE", "tool.exe"), U16(0)});
    const std::optional<linkformat::FileEntryItem> entry =
        linkformat::ReadFileEntryItem(*IdListView(View(bytes)).begin());
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->extension);
    EXPECT_EQ(entry->extension->version, c.version);
    EXPECT_EQ(entry->extension->longName, c.longName);
    EXPECT_EQ(entry->extension->mftEntry, c.mftEntry);
    EXPECT_EQ(entry->extension->mftSequence, c.mftSequence);
}

INSTANTIATE_TEST_SUITE_P(
    IdListItems, ExtensionVersions,
    ::testing::Values(ExtensionCase{"Version9", 9, u"tool.exe", 0x001200ABCDEFull, WORD{0x34}},
                      ExtensionCase{"Version8", 8, u"tool.exe", 0x001200ABCDEFull, WORD{0x34}},
                      ExtensionCase{"Version7", 7, u"tool.exe", 0x001200ABCDEFull, WORD{0x34}},
                      ExtensionCase{"Version6", 6, std::nullopt, std::nullopt, std::nullopt}),
    testsupport::CaseName());

TEST(IdListItems, FileEntryWithoutAUsableExtension)
{
    // A version whose layout is not known: no long name, the rest still read.
    Bytes bytes = Cat({FileEntry(0x31, 5, "DIR", "Directory"), U16(0)});
    std::optional<linkformat::FileEntryItem> entry =
        linkformat::ReadFileEntryItem(*IdListView(View(bytes)).begin());
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isDirectory);
    ASSERT_TRUE(entry->extension);
    EXPECT_FALSE(entry->extension->longName);
    EXPECT_FALSE(entry->extension->mftEntry);

    // The last two bytes point past the item: no extension.
    bytes = Cat({Item(0x32, Cat({Zeros(11), Narrow("A.TXT"), U16(0x0200)})), U16(0)});
    entry = linkformat::ReadFileEntryItem(*IdListView(View(bytes)).begin());
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->extension);

    // A UTF-16 short name, by the type's bit 0x04.
    bytes = Cat({Item(0x36, Cat({Zeros(11), Wide("\xC3\xA9t\xC3\xA9")})), U16(0)});
    entry = linkformat::ReadFileEntryItem(*IdListView(View(bytes)).begin());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->shortName.Terminated(), u"\u00E9t\u00E9");

    // Not of the file-system class, or too short for a name.
    bytes = Cat({Item(0x42, Cat({Zeros(11), Narrow("A")})), Item(0x32, Zeros(11)), U16(0)});
    for (const IdListItem& other : IdListView(View(bytes)))
        EXPECT_FALSE(linkformat::ReadFileEntryItem(other));
}

struct NetworkCase {
    const char* name;
    Bytes rest;  // after the type byte
    std::u16string location;
    std::optional<std::u16string> description, comments;
};
void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.name; }

class NetworkItems : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkItems, ReadTheirStrings)
{
    const NetworkCase& c = GetParam();
    const Bytes bytes = Cat({Item(0xC3, c.rest), U16(0)});
    std::optional<linkformat::NetworkItem> network = linkformat::ReadNetworkItem(*IdListView(View(bytes)).begin());
    ASSERT_TRUE(network);
    EXPECT_EQ(network->location, c.location);
    EXPECT_EQ(network->description, c.description);
    EXPECT_EQ(network->comments, c.comments);
}

INSTANTIATE_TEST_SUITE_P(
    IdListItems, NetworkItems,
    ::testing::Values(
        NetworkCase{"NameAlone", Cat({Bytes{0x00, 0x01}, Narrow("\\\\srv\\share")}), u"\\\\srv\\share", {}, {}},
        NetworkCase{"DescriptionAndComment", Cat({Bytes{0x00, 0xC1}, Narrow("\\\\a"), Narrow("desc"), Narrow("note")}),
                    u"\\\\a", u"desc", u"note"},
        NetworkCase{"WideNameWins",
                    Cat({Bytes{0x00, 0x91}, Narrow("\\\\x?"), Narrow("d"), Wide("\\\\x\xE2\x82\xAC")}),
                    u"\\\\x\u20AC", u"d", {}},
        // The UTF-16 name cannot be reached: the ANSI one stands.
        NetworkCase{"WideNameUnreachable", Cat({Bytes{0x00, 0x91}, Narrow("\\\\y"), Narrow("cut", false)}), u"\\\\y", {},
                    {}}));

TEST(IdListItems, NetworkItemNeedsItsNameEnded)
{
    const Bytes bytes = Cat({Item(0xC3, Cat({Bytes{0x00, 0x01}, Narrow("\\\\srv", false)})), U16(0)});
    EXPECT_FALSE(linkformat::ReadNetworkItem(*IdListView(View(bytes)).begin()));
    const Bytes fileItem = Cat({Item(0x32, Cat({Bytes{0x00, 0x01}, Narrow("x")})), U16(0)});
    EXPECT_FALSE(linkformat::ReadNetworkItem(*IdListView(View(fileItem)).begin()));
}

}  // namespace
}  // namespace viewtest
