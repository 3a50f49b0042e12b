// The DestList view: the real jump lists' entries (versions 1 and 3), and
// DestLists built byte by byte for the versions the samples lack.

#include <gtest/gtest.h>

#include "linkformat/destlist.h"
#include "linkformat/propertystore.h"
#include "linkformat/propertystore.h"
#include "storageread.h"
#include "viewbytes.h"

namespace {

using namespace viewtest;
using linkformat::DestListEntry;
using linkformat::DestListView;
using linkformat::ReadDestList;
using linkformat::ReadDestListPropertyStore;

struct RealEntry {
    std::size_t offset;
    unsigned entryNumber;
    std::u16string host;
    std::u16string path;
    int pin;
    std::optional<int> interactionCount;
    unsigned long long lastUsed;
    std::optional<unsigned long long> droidTime;
    std::optional<std::string> mac;
};

struct RealCase {
    const char* name;
    const char* file;
    unsigned version;
    unsigned entryCount;
    unsigned pinnedCount;
    unsigned lastRevision;
    std::size_t entries;  // read
    RealEntry first;
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.name; }

class DestListOfRealJumpList : public testing::TestWithParam<RealCase> {};

TEST_P(DestListOfRealJumpList, HoldsTheValuesOfItsEntries)
{
    const RealCase& test = GetParam();
    const std::map<std::string, Bytes> streams =
        storageread::RootStreams(testsupport::ReadBytes(testsupport::FixturesDir() / "jumplists" / test.file));
    const Bytes& stream = streams.at("DestList");
    std::optional<DestListView> view = ReadDestList(View(stream));
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->damage);
    EXPECT_EQ(view->version, test.version);
    EXPECT_FALSE(view->unknownVersion);
    EXPECT_EQ(view->entryCount, test.entryCount);
    EXPECT_EQ(view->pinnedCount, test.pinnedCount);
    EXPECT_EQ(view->lastRevision, test.lastRevision);
    ASSERT_EQ(view->entries.size(), test.entries);
    // Every entry names a link stream of the file, and the entries fill the stream.
    for (const DestListEntry& entry : view->entries)
        EXPECT_TRUE(streams.count(testsupport::U8(entry.StreamName()))) << testsupport::U8(entry.StreamName());
    EXPECT_EQ(view->entries.back().offset + view->entries.back().size, stream.size());

    const DestListEntry& entry = view->entries.front();
    EXPECT_EQ(entry.offset, test.first.offset);
    EXPECT_EQ(entry.entryNumber, test.first.entryNumber);
    EXPECT_EQ(entry.HostName(), test.first.host);
    EXPECT_EQ(entry.Path(), test.first.path);
    EXPECT_EQ(entry.pin, test.first.pin);
    EXPECT_EQ(entry.interactionCount, test.first.interactionCount);
    EXPECT_EQ(entry.lastUsed, test.first.lastUsed);
    EXPECT_EQ(entry.DroidTime(), test.first.droidTime);
    EXPECT_EQ(entry.MacAddress(), test.first.mac);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, DestListOfRealJumpList,
    testing::Values(
        RealCase{"Win7second", "Win7-second/1b4dd67f29cb1962.automaticDestinations-ms", 1, 11, 0, 11, 11,
                 {32, 11, u"wks-win764bitb", u"C:\\Users\\nfury\\Pictures\\The SHIELD", -1, std::nullopt,
                  129777619589975382ull, 129777084635277415ull, "00:50:56:a5:0b:40"}},
        RealCase{"Win81", "Win81/f01b4d95cf55d32a.automaticDestinations-ms", 1, 4, 0, 4, 4,
                 {32, 4, u"win81x64", u"::{031E4825-7B94-4DC3-B131-E946B44C8DD5}\\Videos.library-ms", -1,
                  std::nullopt, 130974529248686399ull, 130974529004892701ull, "00:15:5d:01:6d:0d"}},
        RealCase{"Win10", "Win10/f01b4d95cf55d32a.automaticDestinations-ms", 3, 9, 4, 13, 9,
                 {32, 7, u"desktop-annfp9d", u"C:\\Temp", -1, 2, 130928706944475253ull, 130928639424912714ull,
                  "00:15:5d:01:6d:02"}},
        RealCase{"Win10WithoutHost", "Win10/7e4dca80246863e3.automaticDestinations-ms", 3, 1, 0, 3, 1,
                 {32, 1, u"", u"::{26EE0668-A00A-44D7-9371-BEB064C98683}\\5\\::{BB06C0E4-D293-4F75-8A90-CB05B6477EEE}",
                  -1, 2, 130928801942449868ull, std::nullopt, std::nullopt}}),
    testsupport::CaseName());

TEST(DestListOfRealJumpList, FirstPinnedEntriesOfWindows10)
{
    const std::map<std::string, Bytes> streams = storageread::RootStreams(testsupport::ReadBytes(
        testsupport::FixturesDir() / "jumplists/Win10/f01b4d95cf55d32a.automaticDestinations-ms"));
    std::optional<DestListView> view = ReadDestList(View(streams.at("DestList")));
    ASSERT_TRUE(view);
    std::vector<int> pins;
    for (const DestListEntry& entry : view->entries)
        pins.push_back(entry.pin);
    EXPECT_EQ(pins, (std::vector<int>{-1, -1, -1, 0, 1, -1, -1, 3, 2}));
}

TEST(DestListOfRealJumpList, AnEmptyStreamIsNoDestList)
{
    const std::map<std::string, Bytes> streams = storageread::RootStreams(testsupport::ReadBytes(
        testsupport::FixturesDir() / "jumplists/Win10/5f7b5f1e01b83767.automaticDestinations-ms"));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_FALSE(ReadDestList(View(streams.at("DestList"))));
}

// A DestList of version 2 or later, byte by byte.
struct BuiltEntry {
    unsigned entryNumber = 1;
    Bytes host = Sized(Narrow("pc-1", false), 16);
    std::u16string path = u"C:\\x.txt";
    int pin = -1;
    int interactionCount = 5;
    unsigned long long lastUsed = 0x01DA0000000000ull;
    Bytes propertyStore;
    Bytes droidFile = Zeros(16);
};

Bytes Header(unsigned version, unsigned count, unsigned pinned = 0)
{
    return U32(version) + U32(count) + U32(pinned) + U32(0x3F800000) + U32(count) + U32(0) + U32(7) + U32(0);
}

Bytes Entry(const BuiltEntry& e)
{
    return U32(0x11111111) + U32(0x22222222) + GuidBytes("11111111-2222-3333-4444-555555555555") + e.droidFile +
           Zeros(32) + e.host + U32(e.entryNumber) + U32(0) + U32(0x40000000) + U32(e.lastUsed) +
           U32(e.lastUsed >> 32) + U32(static_cast<unsigned>(e.pin)) + U32(0) +
           U32(static_cast<unsigned>(e.interactionCount)) + U32(0) + U32(0) + WideSection(e.path) +
           U32(e.propertyStore.size()) + e.propertyStore;
}

// The 112 bytes that every version's entry starts with.
Bytes FixedPart(const BuiltEntry& e)
{
    const Bytes whole = Entry(e);
    return Bytes(whole.begin(), whole.begin() + 112);
}

TEST(DestListBuilt, VersionsTwoToSixAndAnUnknownOneReadTheSameLayout)
{
    BuiltEntry pinned{0x1f, Sized(Wide("HOST-PC", false), 16), u"D:\\report.docx", 0, 12, 0x01D9ABCDEF012345ull,
                      U32(8) + U32(0x53505331) + U32(0), GuidBytes("63eea867-be85-11e1-8950-005056a50b40")};
    for (unsigned version : {2u, 4u, 5u, 6u, 9u}) {
        SCOPED_TRACE(version);
        const Bytes stream = Header(version, 2, 1) + Entry(BuiltEntry{}) + Entry(pinned);
        std::optional<DestListView> view = ReadDestList(View(stream));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->version, version);
        EXPECT_EQ(view->unknownVersion, version == 9);
        EXPECT_FALSE(view->damage);
        EXPECT_EQ(view->unknownScore, 1.0f);
        ASSERT_EQ(view->entries.size(), 2u);
        const DestListEntry& first = view->entries[0];
        EXPECT_EQ(first.HostName(), u"pc-1");
        EXPECT_EQ(first.accessScore, 2.0f);
        EXPECT_EQ(first.interactionCount, 5);
        EXPECT_EQ(first.propertyStore.size(), 0u);
        EXPECT_FALSE(first.DroidTime());
        const DestListEntry& second = view->entries[1];
        EXPECT_EQ(second.offset, 32 + first.size);
        EXPECT_EQ(second.StreamName(), u"1f");
        EXPECT_EQ(second.HostName(), u"HOST-PC");
        EXPECT_EQ(second.Path(), u"D:\\report.docx");
        EXPECT_EQ(second.pin, 0);
        EXPECT_EQ(second.interactionCount, 12);
        EXPECT_EQ(second.lastUsed, 0x01D9ABCDEF012345ull);
        EXPECT_EQ(second.propertyStoreOffset, second.offset + 134 + 2 * 14);
        EXPECT_EQ(second.propertyStore.size(), 12u);
        EXPECT_EQ(second.propertyStore.U32(4), 0x53505331u);
        EXPECT_EQ(second.DroidTime(), 129850751914338407ull);
        EXPECT_EQ(second.MacAddress(), "00:50:56:a5:0b:40");
        EXPECT_EQ(second.offset + second.size, stream.size());
    }
}

TEST(DestListBuilt, ACutStreamKeepsTheEntriesBeforeAndSaysWhere)
{
    const Bytes whole = Header(4, 2) + Entry(BuiltEntry{}) + Entry(BuiltEntry{});
    const std::size_t second = 32 + 134 + 2 * 8;
    Bytes hugeStore = whole;
    for (std::size_t index = 0; index < 4; ++index)
        hugeStore[second + 130 + 16 + index] = 0xFF;
    const Bytes entryOfVersionOne = FixedPart(BuiltEntry{}) + WideSection(BuiltEntry{}.path);
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t entries;
        std::size_t offset;
        std::string what;
    } cases[] = {
        {"header", Bytes(whole.begin(), whole.begin() + 20), 0, 0, "header"},
        {"entry", Bytes(whole.begin(), whole.begin() + second + 100), 1, second, "entry"},
        {"path", Bytes(whole.begin(), whole.begin() + second + 135), 1, second + 128, "path"},
        {"property store size", Bytes(whole.begin(), whole.end() - 2), 1, second + 130 + 16, "property store"},
        {"property store of 2^32-1 bytes", hugeStore, 1, second + 130 + 16, "property store"},
        {"version 1 with fewer entries than its header says", Header(1, 3) + entryOfVersionOne + entryOfVersionOne, 2,
         32 + 2 * (114 + 16), "entry"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::optional<DestListView> view = ReadDestList(View(test.stream));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->entries.size(), test.entries);
        ASSERT_TRUE(view->damage);
        EXPECT_EQ(view->damage->offset, test.offset);
        EXPECT_EQ(view->damage->what, test.what);
    }
}

TEST(DestListBuilt, VersionOneHasNoInteractionCountNorPropertyStore)
{
    BuiltEntry entry;
    const Bytes stream = Header(1, 1) + FixedPart(entry) + WideSection(entry.path);
    std::optional<DestListView> view = ReadDestList(View(stream));
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->damage);
    ASSERT_EQ(view->entries.size(), 1u);
    EXPECT_EQ(view->entries[0].Path(), entry.path);
    EXPECT_FALSE(view->entries[0].interactionCount);
    EXPECT_TRUE(view->entries[0].propertyStore.empty());
    EXPECT_EQ(view->entries[0].size, stream.size() - 32);
}

// The numbers that the walk of a property store hands over, in order: each
// storage's version, each property's id and its value when it is an integer.
class NumberVisitor final : public linkformat::PropertyStoreVisitor {
public:
    std::vector<unsigned long long> numbers;
    void BeginStorage(const linkformat::PropertyStorage& storage) override { numbers.push_back(storage.version); }
    void Property(const linkformat::PropertyStorage&, const linkformat::StoredProperty& property) override
    {
        numbers.push_back(property.idOrNameSize);
        if (!property.type)
            return;
        const std::optional<linkformat::PropertyValue> value = linkformat::DecodePropertyValue(*property.type, property.data);
        if (value && std::holds_alternative<ULONGLONG>(*value))
            numbers.push_back(std::get<ULONGLONG>(*value));
    }
    void EndStorage() override {}
};

// One storage of one property: id 5, VT_UI4 42.
const Bytes PropertyStore = U32(45) + U32(0x53505331) + GuidBytes("F29F85E0-4FF9-1068-AB91-08002B27B3D9") + U32(17) +
                            U32(5) + Bytes{0} + U16(0x13) + U16(0) + U32(42) + U32(0) + U32(0);

TEST(DestListBuilt, AnEntrysPropertyStoreIsWhatThePropertyStoreDecoderReads)
{
    BuiltEntry entry;
    entry.propertyStore = PropertyStore;
    const Bytes stream = Header(6, 1) + Entry(entry);
    std::optional<DestListView> view = ReadDestList(View(stream));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->entries.size(), 1u);
    const linkformat::DestListEntry& read = view->entries[0];
    EXPECT_EQ(read.propertyStoreOffset, 32 + 134 + 2 * entry.path.size());
    EXPECT_EQ(Bytes(read.propertyStore.data(), read.propertyStore.data() + read.propertyStore.size()), PropertyStore);
    NumberVisitor visitor;
    EXPECT_TRUE(linkformat::WalkPropertyStore(read.propertyStore, visitor));
    EXPECT_EQ(visitor.numbers, (std::vector<unsigned long long>{0x53505331, 5, 42}));
}

TEST(DestListPropertyStore, TheSizeThenTheStore)
{
    struct Case {
        const char* name;
        Bytes stream;
        bool read;
        std::size_t storeSize;
        bool cut;
    } cases[] = {
        {"a store", U32(PropertyStore.size()) + PropertyStore, true, PropertyStore.size(), false},
        {"a size of 0", U32(0), false, 0, false},
        {"an empty stream", {}, false, 0, false},
        {"a size beyond the stream", U32(1000) + PropertyStore, true, PropertyStore.size(), true},
        {"a cut size", Bytes{1, 0}, true, 0, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::optional<linkformat::DestListPropertyStoreView> view = ReadDestListPropertyStore(View(test.stream));
        ASSERT_EQ(view.has_value(), test.read);
        if (view) {
            EXPECT_EQ(view->store.size(), test.storeSize);
            EXPECT_EQ(view->cut, test.cut);
        }
    }
}

}  // namespace
