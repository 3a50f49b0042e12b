// The parts of Inspect's record for byte-built links: one case for each kind
// of shell item, data block and property type, and for the header's fields.

#include <algorithm>
#include <functional>

#include "inspectlinks.h"

namespace {

using namespace inspecttest;
using testsupport::PutU16;
using testsupport::PutU32;
using linkbuild::U16;
using linkbuild::U32;

// One row of the table below: a link to build, and what its record must hold. The link is a
// function, so its bytes are made when the case runs and not while the table is set up. A pointer
// that leads nowhere is expected as the text <absent>, which tells a missing field from one that
// is null.
struct RecordCase {
    std::string name;
    std::function<LinkSpec()> link;
    std::vector<std::pair<std::string, std::string>> expected;  // JSON pointer, compact JSON text
    // Compact JSON text, as in the expected pairs, so a damaged case writes the quotes too:
    // "\"0x8007000D\"". The four letters null stand for a file read without error.
    std::string error = "null";  // the record's error result, for a damaged file
};
// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name.
// Without it the parameter would be shown as a dump of the struct's raw bytes.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordTest : public testing::TestWithParam<RecordCase> {};

// Builds the link, takes its record and compares it pointer by pointer, so a case checks just the
// fields it lists and a new field elsewhere in the record doesn't break it. The checks are EXPECT
// and not ASSERT: a wrong field is reported together with the others and with the whole record.
TEST_P(RecordTest, HoldsTheFieldsOfItsPart)
{
    testsupport::TempDir dir;
    // Neither 0 nor 1, so a run that leaves it unset fails the last check whichever result the
    // case expects.
    int exitCode = -1;
    const std::string record = RecordOf(dir, GetParam().link().Build(), &exitCode);
    for (const auto& [pointer, json] : GetParam().expected)
        EXPECT_EQ(At(record, pointer), json) << pointer << "\n" << record;
    // The same string picks what is compared. For "null" the whole /error value must be null; for
    // a damaged file just its result is compared, and the section is left to the case's own pairs.
    const std::string& error = GetParam().error;
    EXPECT_EQ(At(record, error == "null" ? "/error" : "/error/result"), error) << record;
    // Damage shows in the exit code as well as in the record: the parts read before it are still
    // expected, but the run ends with 1.
    EXPECT_EQ(exitCode, error == "null" ? 0 : 1);
}

// A link whose ID list is made of these items. It sets no other part, so the target path in such a
// case can come from the items alone unless the case adds more.
LinkSpec WithItems(std::vector<Bytes> items)
{
    LinkSpec spec;
    // Bit 0x1 announces the ID list in the header; without it the bytes after the header would be
    // read as the next part. The bit is added and not assigned, because the spec starts with the
    // Unicode bit (128) set, as the header case shows.
    spec.flags |= 0x1;
    spec.items = std::move(items);
    return spec;
}

// A link with one extra data block and nothing before it, so the block starts right after the 76
// bytes of the header. No flag is set: blocks are found by their place in the file and told apart
// by their signatures.
LinkSpec WithBlock(const Bytes& block)
{
    LinkSpec spec;
    spec.blocks = {block};
    return spec;
}

// The serialized store of one storage with integer ids: each property's id,
// type and value bytes.
Bytes StoreData(const Bytes& formatId, const std::vector<std::tuple<unsigned long, unsigned, Bytes>>& properties)
{
    // The layout is size, version, format ID, the properties, then a zero size. A single VT_BOOL
    // value gives 4 + 4 + 16 + 15 + 4 = 43 bytes, and 47 with the end mark after the storage.
    Bytes storage;
    PutU32(storage, 0);  // size, set below
    // The version field that opens a serialized property storage, the characters "1SPS" as stored.
    // PropertyViewItemOfAKnownFolder relies on this header being recognised at whatever place the
    // store starts.
    PutU32(storage, 0x53505331);
    Append(storage, formatId);
    for (const auto& [id, type, value] : properties) {
        Bytes property;
        // 13 is the property's fixed part: size 4, id 4, a reserved byte, type 2 and padding 2.
        // The size counts itself, so a two-byte VT_BOOL value is stored with size 15.
        PutU32(property, static_cast<unsigned long>(13 + value.size()));
        PutU32(property, id);
        property.push_back(0);
        PutU16(property, type);
        PutU16(property, 0);
        Append(property, value);
        Append(storage, property);
    }
    // A property of size zero ends the list. It belongs to the storage, so it is written before
    // the size is taken.
    PutU32(storage, 0);
    // Fills in the low two bytes of the size, least significant first; the upper two stay zero, so
    // a storage must be shorter than 65536 bytes. The second byte matters for LongPropertyText,
    // whose storage is 32823 bytes, 0x8037.
    storage[0] = static_cast<unsigned char>(storage.size());
    storage[1] = static_cast<unsigned char>(storage.size() >> 8);
    // Written after the size is set, as this end mark lies outside the storage that it follows.
    PutU32(storage, 0);  // the end of the storages
    return storage;
}

// A property store block of that store.
Bytes PropertyStore(const Bytes& formatId, const std::vector<std::tuple<unsigned long, unsigned, Bytes>>& properties)
{
    // Block puts its own size and the signature in front, 8 bytes in all, so the store itself must
    // not carry them. StoreData stays separate because the property view items hold the same store
    // without a block around it.
    return Block(0xA0000009, StoreData(formatId, properties));
}

// The format ID of the shell's link properties. With it, id 2 is named
// System.Link.TargetParsingPath and id 8 System.Link.TargetSFGAOFlags in the PropertyTypes case.
const Bytes LinkFormat = GuidBytes(GUID{0xB9B4B3FC, 0x2B51, 0x4A42, {0xB5, 0xD8, 0x32, 0x41, 0x46, 0xAF, 0xCF, 0x25}});

// The value bytes of a VT_LPWSTR property: a 32-bit character count that includes the terminator,
// then the text. "C:\a.exe" has 8 characters and is stored with count 9. Text without a count
// needs linkbuild::Wide by its full name, as in the shim and console cases.
Bytes Wide(const std::u16string& text)
{
    Bytes bytes;
    PutU32(bytes, static_cast<unsigned long>(text.size() + 1));
    Append(bytes, linkbuild::Wide(text));
    return bytes;
}

// Packs the values one after another, low byte first, each in width bytes: 0xFFFFFFFE in 4 gives
// FE FF FF FF. Higher bytes of a value are dropped without notice, and width must not pass 8,
// since a shift by 64 bits or more is undefined.
Bytes Numbers(std::initializer_list<unsigned long long> values, int width)
{
    Bytes bytes;
    for (unsigned long long value : values)
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return bytes;
}

// Offsets in the expected records count from the start of the file. The header takes 76 bytes and
// the list's size field 2, so the first item is at 78. A plain root item has 20 bytes and puts the
// second at 98; a drive item has 25 and puts the third at 123. Without a list, link info or
// strings, the first extra data block is at 76. Changing what a builder writes therefore moves
// numbers in many cases.
INSTANTIATE_TEST_SUITE_P(
    Inspect, RecordTest,
    testing::Values(
        RecordCase{"HeaderTimesFlagsAndHotKey",
                   [] {
                       LinkSpec spec;
                       // READONLY is 0x1 and ARCHIVE 0x20; the names are expected from the lowest
                       // bit up.
                       spec.attributes = 0x21;
                       // The times are creation, access and write, in that order. times[1] is left
                       // alone and so stays 0, which the record shows as no time at all and not as
                       // a date in 1601, while the raw number is kept beside it.
                       spec.times[0] = 130937319817640604ull;  // 2015-12-04T19:46:21.7640604Z
                       spec.times[2] = 0xFFFFFFFFFFFFFFFFull;  // past 9999-12-31, and past 2^63
                       // The icon index is a signed field, so all bits set must come out as -1 and
                       // not as 4294967295.
                       spec.iconIndex = 0xFFFFFFFF;
                       spec.showCommand = 7;
                       // The low byte 0x54 is the key T, and the high byte 0x06 joins Ctrl (2) and
                       // Alt (4). The raw value is 1620.
                       spec.hotKey = 0x0654;  // Ctrl+Alt+T
                       return spec;
                   },
                   {{"/header/link_flags", R"({"value":128,"names":["UNICODE"]})"},
                    {"/header/file_attributes", R"({"value":33,"names":["READONLY","ARCHIVE"]})"},
                    {"/header/creation_time", R"({"utc":"2015-12-04T19:46:21.7640604Z","filetime":"130937319817640604"})"},
                    {"/header/access_time", R"({"utc":null,"filetime":"0"})"},
                    {"/header/write_time", R"({"utc":null,"filetime":"18446744073709551615"})"},
                    {"/header/icon_index", "-1"},
                    {"/header/show_command", R"({"value":7,"name":"SW_SHOWMINNOACTIVE"})"},
                    {"/header/hot_key", R"({"value":1620,"text":"Ctrl+Alt+T"})"},
                    {"/target_id_list", "null"},
                    {"/link_info", "null"},
                    {"/extra_data", "[]"},
                    {"/overlay", "null"},
                    {"/findings", "[]"}}},
        RecordCase{"RootVolumeAndFileEntries",
                   [] {
                       // The two entries differ in type, 0x31 for a folder and 0x32 for a file,
                       // and just the folder gets a localized name, so the file's must be null.
                       // Dates and times are packed FAT words: 0x4B84 is year 37 after 1980, month
                       // 12, day 4; 0x9EB1 is 19 hours, 53 minutes and 17 two-second steps, thus
                       // 19:53:34. They carry no time zone and appear as local. The path joins the
                       // drive and the long names; the root adds nothing to it.
                       return WithItems({RootItem(), DriveItem('C'),
                                         FileEntryItem(0x31, "PROGRA~1", u"Program Files", 0, 0x5A21, 0x6000,
                                                       u"@shell32.dll,-21781"),
                                         FileEntryItem(0x32, "TOOL.EXE", u"tool.exe", 4096, 0x4B84, 0x9EB1)});
                   },
                   {{"/target_id_list/items/0",
                     R"({"offset":78,"size":20,"type":31,"kind":"root_folder","clsid":"{20D04FE0-3AEA-1069-A2D8-08002B30309D}","name":"This PC"})"},
                    {"/target_id_list/items/1", R"({"offset":98,"size":25,"type":47,"kind":"volume","name":"C:\\"})"},
                    {"/target_id_list/items/2/long_name", R"("Program Files")"},
                    {"/target_id_list/items/2/localized_name", R"("@shell32.dll,-21781")"},
                    {"/target_id_list/items/2/is_directory", "true"},
                    {"/target_id_list/items/3/localized_name", "null"},
                    {"/target_id_list/items/3/short_name", R"("TOOL.EXE")"},
                    {"/target_id_list/items/3/file_size", "4096"},
                    {"/target_id_list/items/3/modified", R"({"local":"2017-12-04T19:53:34"})"},
                    {"/target_id_list/items/3/created", R"({"local":"2025-01-01T12:00:00"})"},
                    {"/target_id_list/items/3/accessed", R"({"local":"2025-01-02T12:00:02"})"},
                    {"/target_id_list/items/3/mft_entry", "4660"},
                    {"/target_id_list/items/3/mft_sequence", "5"},
                    {"/target/path", R"("C:\\Program Files\\tool.exe")"},
                    {"/target/sources", R"([{"from":"id_list","path":"C:\\Program Files\\tool.exe"}])"}}},
        // A GUID item's 0xBEEF0025 block: its two FILETIMEs as times.
        RecordCase{"GuidItemExtensionTimes",
                   [] {
                       // Starts from a whole root item and grows it, so the extension lies behind
                       // the item's 20 bytes of size, type and CLSID.
                       Bytes root = RootItem();
                       // 38 is the length of the extension: size 2, version 2, signature 4, a
                       // 4-byte field, 24 bytes of times and the closing offset 2.
                       Append(root, U16(38) + U16(1) + U32(0xBEEF0025) + U32(0x10));
                       PutU64(root, 130742133084470545ull);
                       PutU64(root, 130743291741491481ull);
                       // Equal to the value before it. Three numbers are written here, and the
                       // expected array has two entries.
                       PutU64(root, 130743291741491481ull);
                       // The last two bytes of the item give the place where its extension starts,
                       // counted from the item's own start: 20, the length of the plain root item.
                       Append(root, U16(20));
                       // Must come after the last append. The item has grown from 20 to 58 bytes,
                       // and with the old size the reader would take the extension for the next
                       // item. One byte is enough while the size stays below 256.
                       root[0] = static_cast<unsigned char>(root.size());
                       return WithItems({root});
                   },
                   {{"/target_id_list/items/0/kind", R"("root_folder")"},
                    {"/target_id_list/items/0/extension_times",
                     R"([{"utc":"2015-04-22T21:55:08.4470545Z","filetime":"130742133084470545"},)"
                     R"({"utc":"2015-04-24T06:06:14.1491481Z","filetime":"130743291741491481"}])"}}},
        // A users-files item below the root names a known folder (Downloads).
        RecordCase{"UsersFilesItemNamesAKnownFolder",
                   [] {
                       // The byte between the item's type and its GUID. With the size and type
                       // that Item adds, the GUID ends at 2 + 1 + 1 + 16 = 20, so the extension
                       // has the same offset as in the case above.
                       Bytes folder = {0x80};
                       Append(folder, GuidBytes(GUID{0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}}));
                       Append(folder, U16(38) + U16(1) + U32(0xBEEF0025) + U32(0x10) + linkbuild::Zeros(24) + U16(20));
                       // The parent is the users-files root here and not This PC. The extension's
                       // zero times must still be listed, with "0" as the raw number.
                       return WithItems({RootItem(CLSID_UsersFilesFolder), Item(0x2E, folder)});
                   },
                   {{"/target_id_list/items/1/kind", R"("users_files")"},
                    {"/target_id_list/items/1/folder_id", R"("{374DE290-123F-4565-9164-39C4925E467B}")"},
                    {"/target_id_list/items/1/folder_name", R"("Downloads")"},
                    {"/target_id_list/items/1/extension_times/0/filetime", R"("0")"}}},
        RecordCase{"NamespaceAndControlPanelItems",
                   [] {
                       // The CLSID of a 0x71 item comes after 11 bytes of data, which is 14 bytes
                       // into the item with its size and type. The 27 bytes are just those 11 and
                       // the 16 of the GUID.
                       Bytes panel(27, 0);
                       const Bytes guid = GuidBytes(CLSID_ControlPanel);
                       std::copy(guid.begin(), guid.end(), panel.begin() + 11);
                       Bytes folder = {0};
                       Append(folder, GuidBytes(GUID{0xDFDF76A2, 0xC82A, 0x4D63, {0x90, 0x6A, 0x56, 0x44, 0xAC, 0x45, 0x73, 0x85}}));
                       // Items 1 to 3 have 20, 30 and 6 bytes, which puts the last at 98 + 20 + 30
                       // = 148. Its type is unknown, so its bytes are kept as hex from the type
                       // byte on, 99010203. None of the items gives a file system path, and the
                       // target path is expected empty and not null.
                       return WithItems({RootItem(), Item(0x2E, folder), Item(0x71, panel), Item(0x99, {1, 2, 3})});
                   },
                   {{"/target_id_list/items/1",
                     R"({"offset":98,"size":20,"type":46,"kind":"users_files","folder_id":"{DFDF76A2-C82A-4D63-906A-5644AC457385}","folder_name":"Public","data":"2e00a276dfdf2ac8634d906a5644ac457385"})"},
                    {"/target_id_list/items/2/kind", R"("control_panel")"},
                    {"/target_id_list/items/2/clsid", R"("{21EC2020-3AEA-1069-A2DD-08002B30309D}")"},
                    {"/target_id_list/items/3", R"({"offset":148,"size":6,"type":153,"kind":"unknown","data":"99010203"})"},
                    {"/target/path", R"("")"}}},
        // A GUID item below the root that names a shell folder stays one.
        RecordCase{"NamespaceItemOfAShellFolder",
                   [] { return WithItems({RootItem(), linkbuild::GuidItem(0x2E, CLSID_ControlPanel)}); },
                   {{"/target_id_list/items/1/kind", R"("shell_folder")"},
                    {"/target_id_list/items/1/clsid", R"("{21EC2020-3AEA-1069-A2DD-08002B30309D}")"},
                    {"/target_id_list/items/1/folder_id", "<absent>"}}},
        // A property view item (0x00): a signature, the Downloads folder's ID,
        // then the store; the store found by its header wherever it starts.
        RecordCase{"PropertyViewItemOfAKnownFolder",
                   [] {
                       // The store begins 24 bytes into the item: size 2, type 1, then a zero
                       // byte, the 4-byte signature and the 16-byte folder ID. The end mark after
                       // the single storage must stop the reading, so there is no second one.
                       const Bytes view = Bytes{0} + linkbuild::U32(0x23FEBBEE) + GuidBytes(GUID{0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}}) +
                                          StoreData(LinkFormat, {{2, 31, Wide(u"C:\\a.exe")}});
                       return WithItems({RootItem(), Item(0x00, view)});
                   },
                   {{"/target_id_list/items/1/kind", R"("property_view")"},
                    {"/target_id_list/items/1/folder_id", R"("{374DE290-123F-4565-9164-39C4925E467B}")"},
                    {"/target_id_list/items/1/folder_name", R"("Downloads")"},
                    {"/target_id_list/items/1/storages/0/format_id", R"("{B9B4B3FC-2B51-4A42-B5D8-324146AFCF25}")"},
                    {"/target_id_list/items/1/storages/0/properties/0/value", R"("C:\\a.exe")"},
                    {"/target_id_list/items/1/storages/1", "<absent>"}}},
        RecordCase{"PropertyViewItemOfNoKnownFolder",
                   [] {
                       // Three bytes stand before the store, too few for a signature and a folder
                       // ID, so both folder fields are null while the store is still found, 6
                       // bytes into the item. The value is a VT_BOOL, whose true is 0xFFFF.
                       const Bytes view = Bytes{0, 1, 2} + StoreData(LinkFormat, {{4, 11, Bytes{0xFF, 0xFF}}});
                       return WithItems({RootItem(), Item(0x00, view)});
                   },
                   {{"/target_id_list/items/1/kind", R"("property_view")"},
                    {"/target_id_list/items/1/folder_id", "null"},
                    {"/target_id_list/items/1/folder_name", "null"},
                    {"/target_id_list/items/1/storages/0/properties/0/value", "true"}}},
        // A storage header whose size runs past the item is no store: the
        // item stays as data, and nothing is read beyond it.
        RecordCase{"ItemOfTypeZeroWithoutAStore",
                   [] {
                       // A real store, spoiled in its size alone, so nothing but the bounds check
                       // can turn it down.
                       Bytes store = StoreData(LinkFormat, {{4, 11, Bytes{0xFF, 0xFF}}});
                       // The store has 47 bytes and the storage now claims 48, one more than the
                       // item holds. It is the smallest overrun, which a check that is off by one
                       // would let through.
                       store[0] = static_cast<unsigned char>(store.size() + 1);
                       // The item after it supplies the byte that the size reaches for, so a check
                       // against the end of the file instead of the item's end would pass. It must
                       // also still be read as a root folder, since the walk goes by the items'
                       // own sizes.
                       return WithItems({RootItem(), Item(0x00, Bytes{0} + store), RootItem()});
                   },
                   {{"/target_id_list/items/1/kind", R"("unknown")"},
                    {"/target_id_list/items/1/storages", "<absent>"},
                    {"/target_id_list/items/2/kind", R"("root_folder")"}}},
        // A namespace item (0x2E) is no volume, however long: its drive text is not read.
        RecordCase{"NamespaceItemLongerThanAFolderItem",
                   [] { return WithItems({RootItem(), Item(0x2E, Bytes{0x80} + Bytes(16, 0) + Bytes{0x80, 0})}); },
                   {{"/target_id_list/items/1",
                     R"({"offset":98,"size":22,"type":46,"kind":"users_files","folder_id":null,"folder_name":null,"data":"2e80000000000000000000000000000000008000"})"}}},
        RecordCase{"NetworkItems",
                   [] {
                       // The second byte is the flags field, 0xC0 or 192. The three texts follow
                       // it in the order location, description, comments, each with its
                       // terminator: 15, 6 and 11 bytes. With 5 bytes before them the item has 37.
                       Bytes share = {0, 0xC0};
                       testsupport::PutText(share, "\\\\server\\share");
                       testsupport::PutText(share, "Files");
                       testsupport::PutText(share, "Team files");
                       return WithItems({RootItem(CLSID_NetworkPlaces), Item(0xC3, share)});
                   },
                   {{"/target_id_list/items/1",
                     R"({"offset":98,"size":37,"type":195,"kind":"network","flags":192,"location":"\\\\server\\share","description":"Files","comments":"Team files"})"},
                    {"/target/path", R"("\\\\server\\share")"}}},
        // The icon block's twins show code page 936: the network and URI
        // items' narrow text is read in it.
        RecordCase{"NarrowNetworkAndUriTextInTheLinksCodePage",
                   [] {
                       // Two Chinese characters, U+5DE5 and U+5177, in code page 936. The record
                       // must give them as UTF-8, which takes three bytes for each, so text that
                       // was passed through undecoded can't match.
                       const std::string tools = "\xB9\xA4\xBE\xDF";
                       Bytes share = {0, 0xC0};
                       testsupport::PutText(share, "\\\\server\\" + tools);
                       testsupport::PutText(share, tools);
                       testsupport::PutText(share, "Team " + tools);
                       // The texts cover both kinds of item with narrow strings. The URI item has
                       // flag byte 0x00, which makes its URL narrow, and four zero bytes, which
                       // mean no data before it.
                       LinkSpec spec = WithItems({RootItem(CLSID_NetworkPlaces), Item(0xC3, share),
                                                  Item(0x61, Bytes{0x00} + U32(0) + linkbuild::Narrow("http://a.example/" + tools))});
                       spec.flags |= 0x4000;  // EXP_ICON_SZ
                       // The narrow and the wide text name the same file, and that pair is what
                       // shows the code page. The block comes after the ID list in the file, so
                       // the items' text depends on something stored behind it.
                       spec.blocks = {Block(0xA0000007, EnvironmentData("C:\\" + tools + ".ico", u"C:\\\u5DE5\u5177.ico"))};
                       return spec;
                   },
                   {{"/code_page/value", "936"},
                    {"/target_id_list/items/1/location", "\"\\\\\\\\server\\\\\xE5\xB7\xA5\xE5\x85\xB7\""},
                    {"/target_id_list/items/1/description", "\"\xE5\xB7\xA5\xE5\x85\xB7\""},
                    {"/target_id_list/items/1/comments", "\"Team \xE5\xB7\xA5\xE5\x85\xB7\""},
                    {"/target_id_list/items/2/url", "\"http://a.example/\xE5\xB7\xA5\xE5\x85\xB7\""}}},
        RecordCase{"LinkInfoAndStrings",
                   [] {
                       LinkSpec spec;
                       // Link info (0x2), description (0x4), working directory (0x10), arguments
                       // (0x20) and icon location (0x40). The bit for the relative path, 0x8, is
                       // left out, so that string must be null and must not take over the next
                       // one.
                       spec.flags |= 0x2 | 0x4 | 0x10 | 0x20 | 0x40;
                       // The parts lie one behind another after a 28-byte header. The volume ID
                       // has 16 bytes and the label "DISK" with its terminator, 21 in all, so the
                       // path starts at 49. The path takes 22 characters and a terminator, so the
                       // suffix starts at 72.
                       spec.linkInfo = LocalLinkInfo("C:\\Windows\\notepad.exe");
                       // The strings have no tags in the file; the flags alone say which is which.
                       // They must stand in the order of the bits: description, working directory,
                       // arguments, icon location. The number before each text is the count that
                       // is stored for it.
                       spec.strings = {{5, u"Notes"}, {3, u"C:\\"}, {7, u"a.txt b"}, {4, u"x.ic"}};
                       return spec;
                   },
                   {{"/link_info/volume", R"({"size":21,"drive_type":{"value":3,"name":"DRIVE_FIXED"},"serial":305441741,"label_offset":16,"label":"DISK"})"},
                    {"/link_info/offsets", R"({"volume_id":28,"local_base_path":49,"network":0,"common_path_suffix":72,"local_base_path_unicode":null,"common_path_suffix_unicode":null})"},
                    {"/link_info/local_base_path", R"("C:\\Windows\\notepad.exe")"},
                    {"/link_info/network", "null"},
                    {"/link_info/path", R"("C:\\Windows\\notepad.exe")"},
                    {"/strings/description", R"({"value":"Notes","count":5,"read":5})"},
                    {"/strings/relative_path", "null"},
                    {"/strings/arguments", R"({"value":"a.txt b","count":7,"read":7})"},
                    {"/target", R"({"path":"C:\\Windows\\notepad.exe","shown":"C:\\Windows\\notepad.exe","arguments":"a.txt b","sources":[{"from":"link_info","path":"C:\\Windows\\notepad.exe"}]})"}}},
        // A list cut inside keeps the items read whole, and the path they
        // name, beside what the bytes hold of the cut one.
        RecordCase{"CutIdListKeepsItsWholeItems",
                   [] {
                       // Three whole items of 20, 25 and 80 bytes, so the damaged one starts at 78
                       // + 125 = 203.
                       Bytes list = RootItem() + DriveItem('C') + FileEntryItem(0x32, "X.EXE", u"x.exe", 9, 0, 0);
                       // The item claims 40 bytes and 6 are there: the size, the type and three
                       // more. The record shows the claimed size and the four bytes after the size
                       // field.
                       Append(list, U16(40) + Bytes{0x32, 1, 2, 3});
                       LinkSpec spec;
                       spec.flags |= 0x1;
                       // The list is given as raw bytes with a size that is true to them. The
                       // fault lies in an item and not in the list, so the end is "cut" and the
                       // result is 0x8007000D, invalid data. IdListPastTheEndOfTheFile has the
                       // other kind of end.
                       spec.storedIdList = U16(list.size()) + list;
                       return spec;
                   },
                   {{"/target_id_list/end", R"("cut")"},
                    {"/target_id_list/items/2/long_name", R"("x.exe")"},
                    {"/target_id_list/items/3", R"({"offset":203,"size":40,"type":50,"kind":"cut","data":"32010203"})"},
                    {"/target/sources/0", R"({"from":"id_list","path":"C:\\x.exe"})"},
                    {"/error/section", R"("target_id_list")"}},
                   "\"0x8007000D\""},
        // A description past the 260 characters that Windows reads holds the
        // arguments section; a block after it runs past the end of the file.
        // The strings and the blocks before the damage stay.
        RecordCase{"StringsCutInsideTheArgumentsThenABlockPastTheEnd",
                   [] {
                       LinkSpec spec;
                       spec.flags |= 0x4 | 0x20;
                       // The count says 300, but reading stops after 260 characters, on the last
                       // d. The next 16-bit unit, 3, is then taken as the count of the arguments,
                       // and "xyz" is their text. The \x escape ends before the x, which is no hex
                       // digit.
                       spec.strings = {{300, std::u16string(260, u'd') + u"\x0003xyz"}};
                       // Without the terminal block the trailing bytes stand where the next block
                       // is expected. With it they would lie behind the end of the blocks.
                       spec.terminal = false;
                       // The block claims 100 bytes and the file ends after 16 of them. The result
                       // is therefore 0x80070026, the end-of-file error, and the block itself is
                       // not listed.
                       spec.trailing = U32(100) + U32(0xA0000001) + linkbuild::Zeros(8);
                       return spec;
                   },
                   // Windows ends the cut text on its last character read.
                   {{"/strings/description", "{\"value\":\"" + std::string(259, 'd') + R"(","count":300,"read":260})"},
                    {"/strings/arguments", R"({"value":"xyz","count":3,"read":3})"},
                    {"/extra_data", "[]"},
                    {"/error/section", R"("extra_data")"}},
                   "\"0x80070026\""},
        // The longest arguments a count can give are read whole.
        RecordCase{"ArgumentsOf65535Characters",
                   [] {
                       LinkSpec spec;
                       spec.flags |= 0x20;
                       // The count is a 16-bit field, so 65535 is its largest value, and one more
                       // for a terminator no longer fits in 16 bits. The closing z shows that the
                       // last character is kept. The limit of 260 in the case above must not apply
                       // to the arguments.
                       spec.strings = {{65535, std::u16string(65534, u'a') + u'z'}};
                       return spec;
                   },
                   {{"/strings/arguments/read", "65535"},
                    {"/target/arguments", "\"" + std::string(65534, 'a') + "z\""}}},
        // A crafted CVE-2010-2568 link: its list claims 2,138 bytes of a file
        // of 522, and keeps its two whole items, the Control Panel item's
        // path among them.
        RecordCase{"IdListPastTheEndOfTheFile",
                   [] {
                       // Nine zero bytes before the path. The item's type is 0x00 too, so the
                       // expected data begins with ten zero bytes.
                       Bytes cpl = Bytes(9, 0) + linkbuild::Wide(u"C:\\x.dll");
                       Bytes list = RootItem(CLSID_ControlPanel) + linkbuild::Item(0x00, cpl);
                       // The third item claims 1000 bytes. The filler brings the file to exactly
                       // 522: header and list size take 78, the two whole items 50, this item's
                       // size field 2, which leaves 392 bytes of filler.
                       Append(list, U16(1000) + Bytes(522 - 78 - 2 - list.size(), 0x41));
                       LinkSpec spec;
                       spec.flags |= 0x1;
                       // The stored size is 2138 although 444 bytes follow. The list itself runs
                       // past the file, so its end is "past_end" with the end-of-file result,
                       // while the item that is cut along with it still shows its claimed size.
                       spec.storedIdList = U16(2138) + list;
                       // The terminal block would add bytes after the list, and the file would no
                       // longer be 522 bytes long.
                       spec.terminal = false;
                       return spec;
                   },
                   {{"/size", "522"},
                    {"/target_id_list/size", "2138"},
                    {"/target_id_list/end", R"("past_end")"},
                    {"/target_id_list/items/0/name", R"("Control Panel")"},
                    {"/target_id_list/items/1/data", R"("0000000000000000000043003a005c0078002e0064006c006c000000")"},
                    {"/target_id_list/items/2/size", "1000"},
                    {"/target_id_list/items/2/kind", R"("cut")"},
                    {"/error/section", R"("target_id_list")"}},
                   "\"0x80070026\""},
        // A volume ID that claims more than the whole file shows its size as
        // stored.
        RecordCase{"LinkInfoVolumeSizeAsStored",
                   [] {
                       LinkSpec spec;
                       spec.flags |= 0x2;
                       spec.linkInfo = LocalLinkInfo("C:\\x.exe");
                       // The volume ID starts at 28 in the link info and opens with its 4-byte
                       // size, which becomes 0xFFFFFFFF. The base path has an offset of its own in
                       // the header and must still be read. The case expects no error, so a size
                       // that can't be true is shown and does not count as damage.
                       std::fill_n(spec.linkInfo.begin() + 28, 4, 0xFF);
                       return spec;
                   },
                   {{"/link_info/volume/size", "4294967295"},
                    {"/link_info/local_base_path", R"("C:\\x.exe")"}}},
        RecordCase{"PublicFolderTakesItsPathFromTheLinkInfo",
                   [] {
                       Bytes folder = {0};
                       Append(folder, GuidBytes(GUID{0x4336A54D, 0x038B, 0x4685, {0xAB, 0x02, 0x99, 0xBB, 0x52, 0xD3, 0xFB, 0x8B}}));
                       // The list names its folder by GUID and has no drive or file entry, so no
                       // path can be put together from the items.
                       LinkSpec spec = WithItems({RootItem(CLSID_UsersFilesFolder), Item(0x2E, folder)});
                       spec.flags |= 0x2;
                       // The second place to look for the path. With both parts present, the list
                       // without a path must not hide the one given here.
                       spec.linkInfo = LocalLinkInfo("C:\\Users\\Public");
                       return spec;
                   },
                   {{"/target/path", R"("C:\\Users\\Public")"}}},
        RecordCase{"EnvironmentBlocks",
                   [] {
                       LinkSpec spec;
                       // Three signatures over one layout: 8 bytes of size and signature, 260 of
                       // narrow text and 520 of wide text make the 788 bytes. Just the first block
                       // is expected as a source of the target; the icon's path and the
                       // installer's text must not become one. "{app}" is not a packed descriptor,
                       // so its product code is null while the text stays.
                       spec.blocks = {Block(0xA0000001, EnvironmentData("%windir%\\a.exe", u"%windir%\\a.exe")),
                                      Block(0xA0000007, EnvironmentData("%windir%\\a.ico", u"%windir%\\a.ico")),
                                      Block(0xA0000006, EnvironmentData("{app}", u"{app}"))};
                       return spec;
                   },
                   {{"/extra_data/0", R"({"offset":76,"size":788,"signature":2684354561,"name":"SZ_LINK","ansi":"%windir%\\a.exe","unicode":"%windir%\\a.exe"})"},
                    {"/extra_data/1/name", R"("SZ_ICON")"},
                    {"/extra_data/2/name", R"("DARWIN")"},
                    {"/extra_data/2/unicode", R"("{app}")"},
                    {"/extra_data/2/product_code", "null"},
                    {"/target/sources", R"([{"from":"environment","path":"%windir%\\a.exe"}])"}}},
        // The packed codes of a Windows Installer descriptor as GUIDs: here
        // Office 2010's product, a feature and a component.
        RecordCase{"DarwinDescriptor",
                   [] {
                       // Here the text can be taken apart, and all three pieces are expected. The
                       // EnvironmentBlocks case above has the opposite, a text in the same kind of
                       // block that gives no codes.
                       return WithBlock(Block(0xA0000006, EnvironmentData("xb'BV5!!!!!!!!!MKKSkCAGFiles>FJGjc2{CeAz+$QTBrVhU", u"")));
                   },
                   {{"/extra_data/0/product_code", R"("{90140000-0011-0000-0000-0000000FF1CE}")"},
                    {"/extra_data/0/feature_name", R"("CAGFiles")"},
                    {"/extra_data/0/component_code", R"("{B6DAA096-4A20-4FFE-9321-678A05DA568E}")"}}},
        RecordCase{"ConsoleBlocks",
                   [] {
                       // The fields are written in file order without names, so a value in the
                       // wrong place or width shifts the ones after it. Together they have 196
                       // bytes, and 204 with size and signature, which is why the second block is
                       // at 76 + 204 = 280.
                       Bytes console;
                       PutU16(console, 0x07);
                       PutU16(console, 0xF5);
                       // Three pairs: the screen buffer 120 by 3000, the window 120 by 30, and the
                       // window's origin at 5, 6. Unequal halves would show a swap of x and y.
                       Append(console, Numbers({120, 3000, 120, 30, 5, 6}, 2));
                       PutU32(console, 0);
                       PutU32(console, 0);
                       // One 32-bit field that holds two 16-bit halves, the width first.
                       Append(console, Numbers({8, 16}, 2));  // font size
                       PutU32(console, 54);
                       PutU32(console, 400);
                       Bytes face;
                       Append(face, linkbuild::Wide(u"Consolas"));
                       // The face name has a fixed field of 64 bytes, 32 UTF-16 units. Without the
                       // padding the numbers after it would be read from the wrong place.
                       face.resize(64, 0);
                       Append(console, face);
                       // Eight 32-bit settings in a row. The third is the quick edit mode and the
                       // sixth the size of the history buffer, 50; both are checked.
                       Append(console, Numbers({25, 0, 1, 1, 1, 50, 4, 0}, 4));
                       // Sixteen greys, each different, so an entry read from the wrong place
                       // shows. The last is 15 * 0x111111 = 0xFFFFFF, or 16777215.
                       for (unsigned long color = 0; color < 16; ++color)
                           PutU32(console, color * 0x111111);
                       LinkSpec spec;
                       spec.blocks = {Block(0xA0000002, console), Block(0xA0000004, Numbers({936}, 4))};
                       return spec;
                   },
                   {{"/extra_data/0/name", R"("CONSOLE")"},
                    {"/extra_data/0/screen_buffer_size", R"({"x":120,"y":3000})"},
                    {"/extra_data/0/window_origin", R"({"x":5,"y":6})"},
                    {"/extra_data/0/font_size", R"({"x":8,"y":16})"},
                    {"/extra_data/0/face_name", R"("Consolas")"},
                    {"/extra_data/0/quick_edit", "1"},
                    {"/extra_data/0/history_buffer_size", "50"},
                    {"/extra_data/0/color_table/15", "16777215"},
                    {"/extra_data/1", R"({"offset":280,"size":12,"signature":2684354564,"name":"CONSOLE_FE","code_page":936})"}}},
        RecordCase{"TrackerWithAVersionOneFileId",
                   [] {
                       Bytes tracker;
                       // The length counts from this field to the end of the block: 4 + 4 + 16 for
                       // the machine name + 4 * 16 for the GUIDs = 88, or 0x58.
                       PutU32(tracker, 0x58);
                       PutU32(tracker, 0);
                       // The machine name is narrow text in a fixed field of 16 bytes, filled up
                       // with zeros; the record must stop at the first of them.
                       Bytes machine(16, 0);
                       std::string name = "wks-01";
                       std::copy(name.begin(), name.end(), machine.begin());
                       Append(tracker, machine);
                       const Bytes volume = GuidBytes(GUID{0xA8F56EDA, 0xFDC9, 0x4D88, {0xAB, 0x07, 0x72, 0x62, 0xC1, 0x7F, 0x9D, 0xE2}});
                       // The third group, 0x11E5, starts with 1, which marks a time-based UUID.
                       // Such an ID holds a count of 100 ns steps since 15 October 1582 and, in
                       // its last six bytes, a network card's address. The record's time and
                       // mac_address fields come from there.
                       const Bytes file = GuidBytes(GUID{0xDF5F60BE, 0xC68F, 0x11E5, {0xB2, 0xB2, 0xA4, 0x34, 0xD9, 0x43, 0xF3, 0x63}});
                       // The current pair of volume and file comes first, then the pair from the
                       // file's birth. Both are the same here, so the case can't tell from which
                       // of the two the time and the address are read.
                       Append(tracker, volume);
                       Append(tracker, file);
                       Append(tracker, volume);
                       Append(tracker, file);
                       return WithBlock(Block(0xA0000003, tracker));
                   },
                   {{"/extra_data/0/name", R"("TRACKER")"},
                    {"/extra_data/0/version", "0"},
                    {"/extra_data/0/machine_id", R"("wks-01")"},
                    {"/extra_data/0/droid_volume_id", R"("{A8F56EDA-FDC9-4D88-AB07-7262C17F9DE2}")"},
                    {"/extra_data/0/birth_droid_file_id", R"("{DF5F60BE-C68F-11E5-B2B2-A434D943F363}")"},
                    {"/extra_data/0/mac_address", R"("a4:34:d9:43:f3:63")"},
                    {"/extra_data/0/time/utc", R"("2016-01-29T13:54:53.4860990Z")"}}},
        RecordCase{"FolderBlocksAndShim",
                   [] {
                       LinkSpec spec;
                       Bytes known = GuidBytes(GUID{0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}});
                       PutU32(known, 0x75);
                       Bytes shim;
                       Append(shim, linkbuild::Wide(u"WinXPSp3"));
                       // The link has no ID list, so the offsets 221 and 117 point at nothing.
                       // They must be shown as stored and raise no error. The first block has 16
                       // bytes and the second 28, 8 of them for size and signature, so the second
                       // starts at 92.
                       spec.blocks = {Block(0xA0000005, Numbers({0x25, 0xDD}, 4)), Block(0xA000000B, known),
                                      Block(0xA0000008, shim)};
                       return spec;
                   },
                   {{"/extra_data/0", R"({"offset":76,"size":16,"signature":2684354565,"name":"SPECIAL_FOLDER","csidl":37,"folder_name":"CSIDL_SYSTEM","offset_in_id_list":221})"},
                    {"/extra_data/1", R"({"offset":92,"size":28,"signature":2684354571,"name":"KNOWN_FOLDER","folder_id":"{905E63B6-C1BF-494E-B29C-65B732D3D21A}","folder_name":"ProgramFiles","offset_in_id_list":117})"},
                    {"/extra_data/2/layer_name", R"("WinXPSp3")"}}},
        // The folders' children are named from the block's offset on; the first
        // item after the drive is at 45 in the list, the last at 145, and the
        // items end at 235. Only the first block of a kind names a target, as
        // the shell reads no other.
        RecordCase{"FolderBlocksNameTheirTargets",
                   [] {
                       // In the list the items lie at 0, 20, 45 and 145. These offsets leave out
                       // the header and the list's size field; in the file the entry at 45 is at
                       // 123.
                       LinkSpec spec = WithItems({RootItem(), DriveItem('C'),
                                                  FileEntryItem(0x31, "PROGRA~1", u"Program Files", 0, 0x5A21, 0x6000),
                                                  FileEntryItem(0x32, "TOOL.EXE", u"tool.exe", 4096, 0x4B84, 0x9EB1)});
                       Bytes known = GuidBytes(GUID{0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}});
                       // 145 is the start of tool.exe, so just that name is put below the Program
                       // Files folder.
                       PutU32(known, 145);
                       // The special folder 0x24 is the Windows folder, and from 45 on it takes
                       // both entries: %SystemRoot%\Program Files\tool.exe. The block after it has
                       // a folder and an offset that would name a target if it stood alone, as the
                       // next case shows, so its absence from the sources is due to its being the
                       // second of its kind.
                       spec.blocks = {Block(0xA000000B, known), Block(0xA0000005, Numbers({0x24, 45}, 4)),
                                      Block(0xA0000005, Numbers({0x25, 235}, 4))};
                       return spec;
                   },
                   {{"/target/sources",
                     R"([{"from":"id_list","path":"C:\\Program Files\\tool.exe"},)"
                     R"({"from":"known_folder","path":"%ProgramFiles%\\tool.exe"},)"
                     R"({"from":"special_folder","path":"%SystemRoot%\\Program Files\\tool.exe"}])"},
                    // The Windows folder's block over "Program Files" names another file.
                    {"/findings/0/code", "\"target-mismatch\""}}},
        RecordCase{"FolderBlockAtTheEndOfTheItems",
                   [] {
                       LinkSpec spec = WithItems({RootItem(), DriveItem('C'),
                                                  FileEntryItem(0x31, "PROGRA~1", u"Program Files", 0, 0x5A21, 0x6000),
                                                  FileEntryItem(0x32, "TOOL.EXE", u"tool.exe", 4096, 0x4B84, 0x9EB1)});
                       // 235 is where the items end, so no child is left and the folder itself is
                       // the target. An offset at the end is valid and must not be treated like
                       // one that points outside the list.
                       spec.blocks = {Block(0xA0000005, Numbers({0x25, 235}, 4))};
                       return spec;
                   },
                   {{"/target/sources/1", R"({"from":"special_folder","path":"%SystemRoot%\\System32"})"}}},
        // A file entry whose long name is empty is named by its short name, as
        // the shell shows it, in every source.
        RecordCase{"FolderBlockOverAnEmptyLongName",
                   [] {
                       LinkSpec spec = WithItems({RootItem(), DriveItem('C'),
                                                  FileEntryItem(0x31, "WINDOWS", u"", 0, 0x5A21, 0x6000)});
                       // Offset 45 is the entry with the empty long name, so the fallback to the
                       // short name is needed both for the ID list's path and for the folder's.
                       spec.blocks = {Block(0xA0000005, Numbers({0x24, 45}, 4))};
                       return spec;
                   },
                   {{"/target/sources", R"([{"from":"id_list","path":"C:\\WINDOWS"},)"
                                        R"({"from":"special_folder","path":"%SystemRoot%\\WINDOWS"}])"}}},
        // No source for an offset inside an item, a folder without a known
        // location (virtual, or unknown), or a child that is no file entry.
        RecordCase{"FolderBlocksThatNameNoTarget",
                   [] {
                       LinkSpec spec = WithItems({RootItem(), DriveItem('C'),
                                                  FileEntryItem(0x31, "PROGRA~1", u"Program Files", 0, 0x5A21, 0x6000)});
                       Bytes unknown = GuidBytes(GUID{0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}});
                       PutU32(unknown, 45);
                       // Each block has one thing wrong. The first names a folder with a location,
                       // but 46 is one byte inside the item at 45; the second has a good offset
                       // with a folder ID that is not known. The list's own path must remain in
                       // both cases.
                       spec.blocks = {Block(0xA0000005, Numbers({0x25, 46}, 4)), Block(0xA000000B, unknown)};
                       return spec;
                   },
                   {{"/target/sources", R"([{"from":"id_list","path":"C:\\Program Files"}])"}}},
        RecordCase{"FolderBlocksThatNameNoTargetEither",
                   [] {
                       LinkSpec spec = WithItems({RootItem(), DriveItem('C'),
                                                  FileEntryItem(0x31, "PROGRA~1", u"Program Files", 0, 0x5A21, 0x6000)});
                       Bytes computer = GuidBytes(GUID{0x0AC0837C, 0xBBF8, 0x452A, {0x85, 0x0D, 0x79, 0xD0, 0x8E, 0x66, 0x7C, 0xA7}});
                       PutU32(computer, 20);
                       // The computer folder is virtual and has no location, though 20 is a true
                       // item start. The second block names the Windows folder, but offset 0 is
                       // the root item, which is no file entry and can't be a child in a path.
                       spec.blocks = {Block(0xA000000B, computer), Block(0xA0000005, Numbers({0x24, 0}, 4))};
                       return spec;
                   },
                   {{"/target/sources", R"([{"from":"id_list","path":"C:\\Program Files"}])"}}},
        // A delegate item keeps a file entry after "CFSF" and the two CLSIDs
        // after it; the extension block is where the outer item's last two
        // bytes point. A URI item's URL is UTF-16 by its flag, else ANSI; one
        // with data before its URL stays data.
        // A delegate item whose inner item is no file entry: that item whole.
        RecordCase{"DelegateOfAnotherItem",
                   [] {
                       const Bytes inner = DriveItem('D');
                       // The 16-bit length covers the "CFSF" mark, the inner item and the two zero
                       // bytes after it: 4 + 25 + 2 = 31. The mark is written without a
                       // terminator. The inner item starts 10 bytes into the outer one, so its
                       // offset in the file is 98 + 10 = 108.
                       const Bytes delegate = Bytes{0} + U16(4 + inner.size() + 2) + linkbuild::Narrow("CFSF", false) +
                                              inner + U16(0) + GuidBytes("5E591A74-DF96-48D3-8D67-1733BCEE28BA") +
                                              GuidBytes("DFFACDC5-679F-4156-8947-C5C76BC0B67F");
                       return WithItems({RootItem(CLSID_UsersFilesFolder), Item(0x74, delegate)});
                   },
                   {{"/target_id_list/items/1/kind", R"("delegate")"},
                    {"/target_id_list/items/1/delegate_clsid", R"("{5E591A74-DF96-48D3-8D67-1733BCEE28BA}")"},
                    {"/target_id_list/items/1/item", R"({"offset":108,"size":25,"type":47,"kind":"volume","name":"D:\\"})"}}},
        RecordCase{"DelegateAndUriItems",
                   [] {
                       // A common file entry, built just to borrow its extension block, which
                       // holds the long name and the file record numbers.
                       const Bytes full = FileEntryItem(0x31, "APPDATA", u"AppData", 0, 0x5A21, 0x6000);
                       // An item with an extension ends in its offset, low byte first, counted
                       // from the start of the item.
                       const std::size_t extensionAt = full[full.size() - 2] | (full[full.size() - 1] << 8);
                       // The inner entry without an extension of its own: size 2, type and a zero
                       // byte 2, file size 4, date 2, time 2, attributes 2 and the name with its
                       // terminator 8, which makes 22. The attribute 0x10 marks a directory.
                       Bytes inner = U16(22) + Bytes{0x31, 0} + U32(0) + U16(0x5A21) + U16(0x6000) + U16(0x10) +
                                     linkbuild::Narrow("APPDATA");
                       Bytes delegate = Bytes{0} + U16(4 + inner.size() + 2) + linkbuild::Narrow("CFSF", false) + inner +
                                        U16(0) + GuidBytes("5E591A74-DF96-48D3-8D67-1733BCEE28BA") +
                                        GuidBytes("DFFACDC5-679F-4156-8947-C5C76BC0B67F");
                       // Taken before the extension is added, so it is the place where the
                       // extension will start. The 3 stands for the size and type that Item puts
                       // in front later: 3 + 63 = 66.
                       const std::size_t outerAt = 3 + delegate.size();
                       // Leaves out the last two bytes of the borrowed entry. They give the offset
                       // inside that entry, which is wrong here; the line below writes the outer
                       // item's own offset instead.
                       Append(delegate, Bytes(full.begin() + extensionAt, full.end() - 2));
                       Append(delegate, U16(outerAt));
                       // In the URI items the byte after the type is the flags, with 0x80 for a
                       // UTF-16 URL, and the four bytes after it are zero when the URL follows at
                       // once. The last item says 2 there and has two bytes of data, so it gets no
                       // URL but keeps its kind and its bytes.
                       return WithItems({RootItem(CLSID_UsersFilesFolder), Item(0x74, delegate),
                                         Item(0x61, Bytes{0x80} + U32(0) + linkbuild::Wide(u"ms-settings:about")),
                                         Item(0x61, Bytes{0x00} + U32(0) + linkbuild::Narrow("http://a.example/")),
                                         Item(0x61, Bytes{0x80} + U16(2) + U16(0) + Bytes{1, 2})});
                   },
                   {{"/target_id_list/items/1/kind", R"("delegate")"},
                    {"/target_id_list/items/1/delegate_clsid", R"("{5E591A74-DF96-48D3-8D67-1733BCEE28BA}")"},
                    {"/target_id_list/items/1/item_clsid", R"("{DFFACDC5-679F-4156-8947-C5C76BC0B67F}")"},
                    {"/target_id_list/items/1/short_name", R"("APPDATA")"},
                    {"/target_id_list/items/1/long_name", R"("AppData")"},
                    {"/target_id_list/items/1/is_directory", "true"},
                    {"/target_id_list/items/1/file_attributes", "16"},
                    {"/target_id_list/items/1/mft_entry", "4660"},
                    {"/target_id_list/items/2/url", R"("ms-settings:about")"},
                    {"/target_id_list/items/2/flags", "128"},
                    {"/target_id_list/items/3/url", R"("http://a.example/")"},
                    {"/target_id_list/items/4/kind", R"("uri")"},
                    {"/target_id_list/items/4/data", R"("6180020000000102")"}}},
        RecordCase{"VistaIdListAndAnUnknownBlock",
                   [] {
                       LinkSpec spec;
                       // The block holds the bare items and their end mark, with no size field in
                       // front as in the link's own list. The first item is thus at 76 + 8 = 84.
                       Bytes list = RootItem();
                       PutU16(list, 0);
                       // The first block has 8 + 20 + 2 = 30 bytes, so the unknown one is at 106.
                       // Its signature has no name, and the record keeps its two bytes as hex
                       // instead of failing.
                       spec.blocks = {Block(0xA000000C, list), Block(0xA00000FF, {0xDE, 0xAD})};
                       return spec;
                   },
                   {{"/extra_data/0/items/0/offset", "84"},
                    {"/extra_data/0/items/0/name", R"("This PC")"},
                    {"/extra_data/1", R"({"offset":106,"size":10,"signature":2684354815,"name":null,"data_size":2,"data":"dead"})"}}},
        RecordCase{"PropertyTypes",
                   [] {
                       // The value of the VT_CLSID property, 16 bytes with no count or length
                       // before them.
                       const Bytes clsid = GuidBytes(GUID{0x0AC0837C, 0xBBF8, 0x452A, {0x85, 0x0D, 0x79, 0xD0, 0x8E, 0x66, 0x7C, 0xA7}});
                       // The pointers below go by position and not by id: properties/1 is id 8,
                       // and properties/9 is id 11. The numbers sit at the edges of their types:
                       // 0xFFFFFFFE as VT_I4 is -2, and 0x8000000000000001 as VT_I8 is one above
                       // the lowest value. The VT_BLOB is expected as raw hex, its leading count
                       // included, and 0x101F is the vector bit 0x1000 with type 31.
                       return WithBlock(PropertyStore(
                           LinkFormat, {{2, 31, Wide(u"C:\\a.exe")},
                                        {8, 19, Numbers({0x40000000}, 4)},
                                        {3, 3, Numbers({0xFFFFFFFE}, 4)},
                                        {4, 11, Numbers({0xFFFF}, 2)},
                                        {5, 64, Numbers({130937319817640604ull}, 8)},
                                        {6, 72, clsid},
                                        {7, 21, Numbers({0xFFFFFFFFFFFFFFFFull}, 8)},
                                        {9, 65, Numbers({2, 0xAB}, 4)},
                                        {10, 0x101F, Numbers({0}, 4)},
                                        {11, 20, Numbers({0x8000000000000001ull}, 8)}}));
                   },
                   {{"/extra_data/0/name", R"("PROPERTY_STORE")"},
                    {"/extra_data/0/storages/0/format_id", R"("{B9B4B3FC-2B51-4A42-B5D8-324146AFCF25}")"},
                    {"/extra_data/0/storages/0/properties/0",
                     R"({"id":2,"key_name":"System.Link.TargetParsingPath","type":"VT_LPWSTR","value":"C:\\a.exe"})"},
                    {"/extra_data/0/storages/0/properties/1", R"({"id":8,"key_name":"System.Link.TargetSFGAOFlags","type":"VT_UI4","value":1073741824})"},
                    {"/extra_data/0/storages/0/properties/2/value", "-2"},
                    {"/extra_data/0/storages/0/properties/3/value", "true"},
                    {"/extra_data/0/storages/0/properties/4/value", R"({"utc":"2015-12-04T19:46:21.7640604Z","filetime":"130937319817640604"})"},
                    {"/extra_data/0/storages/0/properties/5/value", R"("{0AC0837C-BBF8-452A-850D-79D08E667CA7}")"},
                    // 64-bit values are decimal strings; narrower ones stay numbers.
                    {"/extra_data/0/storages/0/properties/6/value", R"("18446744073709551615")"},
                    {"/extra_data/0/storages/0/properties/9/value", R"("-9223372036854775807")"},
                    {"/extra_data/0/storages/0/properties/7", R"({"id":9,"key_name":null,"type":"VT_BLOB","data":"02000000ab000000"})"},
                    {"/extra_data/0/storages/0/properties/8/type", R"("VT_VECTOR|VT_LPWSTR")"}}},
        // A long text is written in pieces, none of which ends inside a
        // surrogate pair: this one's pair straddles the first piece's end (the
        // record read back as UTF-8).
        RecordCase{"LongPropertyText",
                   [] {
                       // The pair takes the units 16383 and 16384, so a cut after 16384 units
                       // would part it and give two replacement characters. The quote after it
                       // must be escaped, and the single low surrogate at the end must become
                       // U+FFFD.
                       const std::u16string text = std::u16string(16383, u'a') + u"\U0001F600\"b" + u'\xDC00';
                       return WithBlock(PropertyStore(LinkFormat, {{2, 31, Wide(text)}}));
                   },
                   {{"/extra_data/0/storages/0/properties/0/value",
                     "\"" + std::string(16383, 'a') + "\xF0\x9F\x98\x80\\\"b\xEF\xBF\xBD\""}}},
        RecordCase{"StringNamedProperties",
                   [] {
                       // Built by hand because StoreData writes integer ids, and a named property
                       // has another layout.
                       Bytes storage;
                       PutU32(storage, 0);
                       PutU32(storage, 0x53505331);
                       // The format ID of user-defined properties. It is what tells a reader that
                       // the properties carry names instead of integer ids, so with another ID the
                       // same bytes would mean something else.
                       Append(storage, GuidBytes(GUID{0xD5CDD505, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}}));
                       Bytes name;
                       Append(name, linkbuild::Wide(u"Owner"));
                       Bytes property;
                       // 9 is the size field, the name's length and a reserved byte; then come the
                       // name, 4 bytes of type and padding, and the 4-byte value. For "Owner" that
                       // is 9 + 12 + 4 + 4 = 29.
                       PutU32(property, static_cast<unsigned long>(9 + name.size() + 4 + 4));
                       // The length is in bytes and includes the terminator: 12 for five
                       // characters, unlike the character count before a VT_LPWSTR value.
                       PutU32(property, static_cast<unsigned long>(name.size()));
                       property.push_back(0);
                       Append(property, name);
                       PutU16(property, 19);
                       PutU16(property, 0);
                       PutU32(property, 7);
                       Append(storage, property);
                       PutU32(storage, 0);
                       // One byte is enough here, as the storage has 24 + 29 + 4 = 57 bytes. The
                       // end mark is again added after the size is set.
                       storage[0] = static_cast<unsigned char>(storage.size());
                       PutU32(storage, 0);
                       return WithBlock(Block(0xA0000009, storage));
                   },
                   {{"/extra_data/0/storages/0/properties", R"([{"name":"Owner","key_name":null,"type":"VT_UI4","value":7}])"}}}),
    testsupport::CaseName());

// Text from the file reaches the output escaped: control and direction
// characters as \u escapes, a lone surrogate as U+FFFD, and the line is ASCII.
TEST(InspectRecord, EscapesTextFromTheFileAndStaysAscii)
{
    testsupport::TempDir dir;
    LinkSpec spec;
    spec.flags |= 0x4;
    // Nine UTF-16 units: four up to the delete character, the lone surrogate, the accented letter,
    // two for the emoji and the b. The surrogate is added as a char16_t, so that no half of a pair
    // has to stand in a string literal.
    spec.strings = {{9, std::u16string(u"a\x1b\x202e\x7f") + char16_t(0xD800) + u"\x00e9\U0001F600b"}};
    const std::string record = RecordOf(dir, spec.Build());
    // A character past U+FFFF is its surrogate pair, each half escaped.
    EXPECT_NE(record.find(R"("value":"a\u001b\u202e\u007f\ufffd\u00e9\ud83d\ude00b")"), std::string::npos) << record;
    // A byte of 0x80 or more fails whether char is signed (it is then negative) or not (it is then
    // above 0x7E). A line break fails as well, so the record must be a single line.
    for (char c : record)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
    // Read back, the text is the file's, the lone surrogate aside.
    EXPECT_EQ(At(record, "/strings/description/value"),
              "\"a\\u001B\xE2\x80\xAE\x7F\xEF\xBF\xBD\xC3\xA9\xF0\x9F\x98\x80" "b\"");
}

}  // namespace
