// Jump lists in Inspect: the real ones against olecfinfo/olecfexport and the
// values their DestList holds, each embedded link against the record of the
// same bytes as a link file, DestLists and compound files built byte by byte
// (damaged ones named on the command line), the walk and the formats.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <map>
#include <set>

#include "compoundbuild.h"
#include "inspectlinks.h"
#include "storageread.h"

using namespace inspecttest;

namespace {

rapidjson::Document Parse(const std::string& line)
{
    rapidjson::Document document;
    document.Parse(line.c_str());
    return document;
}

std::string Text(const rapidjson::Value& value)
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return text.GetString();
}

// The record of `bytes` saved as a link file, without the keys of the file itself.
std::string LinkFileRecordWithoutFileKeys(const Bytes& bytes)
{
    testsupport::TempDir dir;
    rapidjson::Document record = Parse(RecordOf(dir, bytes));
    for (const char* key : {"path", "path_bytes", "file_system"})
        record.EraseMember(key);
    return Text(record);
}

unsigned long U32At(const Bytes& bytes, std::size_t at) { return compoundbuild::GetU32(bytes, static_cast<unsigned>(at)); }

unsigned long long U64At(const Bytes& bytes, std::size_t at)
{
    return U32At(bytes, at) | static_cast<unsigned long long>(U32At(bytes, at + 4)) << 32;
}

struct Exported {
    std::map<std::string, unsigned long long> sizes;  // olecfinfo's
    std::map<std::string, Bytes> streams;             // olecfexport's
};

Exported ExportedByOlecf(const fs::path& file)
{
    Exported exported;
    testsupport::RunResult info = testsupport::Run({testsupport::OlecfinfoProgram(), file.string()});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    exported.sizes = storageread::OlecfinfoStreams(info.out);
    testsupport::TempDir dir;
    testsupport::RunResult run =
        testsupport::Run({testsupport::OlecfexportProgram(), "-t", (dir.path() / "out").string(), file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [name, size] : exported.sizes)
        exported.streams[name] = testsupport::ReadBytes(dir.path() / "out.export" / name / "StreamData.bin");
    return exported;
}

std::string HexName(unsigned long number)
{
    char name[9];
    std::snprintf(name, sizeof name, "%lx", number);
    return name;
}

// The codes of a record's findings, in order.
std::string Codes(const rapidjson::Value& record)
{
    std::string codes;
    for (const auto& finding : record["findings"].GetArray())
        codes += std::string(finding["code"].GetString()) + " ";
    return codes;
}

// What each real automatic destinations list holds: its DestList's version
// (0 for none, or an empty one) and its number of entries.
struct AutomaticCase {
    const char* file;
    unsigned version;
    unsigned entries;
};

constexpr AutomaticCase AutomaticCases[] = {
    {"Win7/1b4dd67f29cb1962.automaticDestinations-ms", 1, 4},
    {"Win7-second/1b4dd67f29cb1962.automaticDestinations-ms", 1, 11},
    {"Win80/f01b4d95cf55d32a.automaticDestinations-ms", 1, 4},
    {"Win81/f01b4d95cf55d32a.automaticDestinations-ms", 1, 4},
    {"Win10/5f7b5f1e01b83767.automaticDestinations-ms", 0, 0},
    {"Win10/7e4dca80246863e3.automaticDestinations-ms", 3, 1},
    {"Win10/f01b4d95cf55d32a.automaticDestinations-ms", 3, 9},
};

TEST(JumpListRecords, RealAutomaticDestinationsAgreeWithOlecfAndWithTheirDestList)
{
    REQUIRE_OLECF();
    for (const AutomaticCase& sample : AutomaticCases) {
        SCOPED_TRACE(sample.file);
        const fs::path file = testsupport::FixturesDir() / "jumplists" / sample.file;
        const Inspection inspection = Inspect({file.string()});
        ASSERT_EQ(inspection.lines.size(), 1u) << inspection.err;
        EXPECT_EQ(inspection.exitCode, 0);
        const rapidjson::Document record = Parse(inspection.lines[0]);
        EXPECT_STREQ(record["kind"].GetString(), "automatic_destinations");
        EXPECT_EQ(std::string(record["app_id"]["value"].GetString()), file.stem().string());
        EXPECT_TRUE(record["error"].IsNull());
        EXPECT_EQ(Text(record["findings"]), "[]");

        const Exported olecf = ExportedByOlecf(file);
        std::map<std::string, unsigned long long> streams;
        for (const auto& stream : record["storage"]["streams"].GetArray())
            streams[stream["name"].GetString()] = stream["size"].GetUint64();
        EXPECT_EQ(streams, olecf.sizes);
        EXPECT_EQ(record["storage"]["major_version"].GetUint(), 3u);
        EXPECT_EQ(record["storage"]["sector_size"].GetUint(), 512u);

        if (sample.version == 0) {
            EXPECT_TRUE(record["dest_list"].IsNull());
            continue;
        }
        const Bytes& destList = olecf.streams.at("DestList");
        const rapidjson::Value& list = record["dest_list"];
        EXPECT_EQ(list["version"].GetUint(), U32At(destList, 0));
        EXPECT_EQ(list["version"].GetUint(), sample.version);
        EXPECT_EQ(list["entry_count"].GetUint(), U32At(destList, 4));
        EXPECT_EQ(list["last_entry_number"].GetUint(), U32At(destList, 16));
        ASSERT_EQ(list["entries"].Size(), sample.entries);
        for (const auto& entry : list["entries"].GetArray()) {
            const std::size_t at = entry["offset"].GetUint64();
            SCOPED_TRACE(at);
            EXPECT_EQ(entry["entry_number"].GetUint(), U32At(destList, at + 88));
            EXPECT_EQ(std::stoull(entry["last_used"]["filetime"].GetString()), U64At(destList, at + 100));
            EXPECT_EQ(entry["interaction_count"].IsNull(), sample.version == 1);
            const std::string stream = HexName(entry["entry_number"].GetUint());
            EXPECT_EQ(std::string(entry["stream"].GetString()), stream);
            EXPECT_EQ(Text(entry["link"]), LinkFileRecordWithoutFileKeys(olecf.streams.at(stream)));
        }
        EXPECT_EQ(Text(record["streams_without_entry"]), "[]");
    }
}

TEST(JumpListRecords, CustomDestinationsEmbedEachLinkAsTheSameBytesSavedAsALinkFile)
{
    const fs::path file = testsupport::FixturesDir() / "jumplists/Custom/368d807282ccde9d.customDestinations-ms";
    const Bytes bytes = testsupport::ReadBytes(file);
    const Inspection inspection = Inspect({file.string()});
    ASSERT_EQ(inspection.lines.size(), 1u);
    EXPECT_EQ(inspection.exitCode, 0);
    const rapidjson::Document record = Parse(inspection.lines[0]);
    EXPECT_STREQ(record["kind"].GetString(), "custom_destinations");
    EXPECT_EQ(record["version"].GetUint(), 2u);
    std::string categories;
    for (const auto& category : record["categories"].GetArray()) {
        categories += std::string(category["type"].GetString()) + ":" +
                      (category["name"].IsNull() ? "" : category["name"].GetString()) +
                      (category["known_category"].IsNull() ? "" : category["known_category"].GetString()) + ":" +
                      std::to_string(category["entries"].Size()) + " ";
        for (const auto& entry : category["entries"].GetArray()) {
            const std::size_t at = entry["offset"].GetUint64() + 16;
            const Bytes link(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at + entry["link"]["size"].GetUint64()));
            EXPECT_EQ(Text(entry["link"]), LinkFileRecordWithoutFileKeys(link));
        }
    }
    EXPECT_EQ(categories, "custom:My Category 1:1 known:frequent:0 tasks::1 custom:My Category 2:1 known:recent:0 ");
    EXPECT_TRUE(record["overlay"].IsNull());
}

// Custom destinations built byte by byte: an entry of another class ends its
// category with a finding, and a list cut short or with a wrong footer says
// what stopped it.
TEST(JumpListRecords, BuiltCustomDestinationsSayWhatTheyCouldNotRead)
{
    const Bytes link = LinkSpec().Build();
    const Bytes shellLink = GuidBytes(CLSID_ShellLink);
    const Bytes footer = linkbuild::U32(0xBABFFBAB);
    const auto header = [](unsigned categories) {
        return linkbuild::U32(2) + linkbuild::U32(categories) + linkbuild::U32(0);
    };
    struct Case {
        const char* name;
        Bytes file;
        std::string codes;
        std::string error;  // its result, or "null"
        std::size_t entries;
    };
    const Case cases[] = {
        {"an entry of another class",
         header(1) + linkbuild::U32(2) + linkbuild::U32(2) + shellLink + link + GuidBytes(CLSID_MyComputer) + footer,
         "unmeasurable-entry ", "null", 1},
        {"a wrong footer", header(1) + linkbuild::U32(2) + linkbuild::U32(1) + shellLink + link + linkbuild::U32(7),
         "", "\"0x8007000D\"", 1},
        {"a list cut inside its link",
         header(1) + linkbuild::U32(2) + linkbuild::U32(1) + shellLink + Bytes(link.begin(), link.begin() + 40), "",
         "\"0x80070026\"", 0},
    };
    testsupport::TempDir dir;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::WriteBytes(dir / "a.customDestinations-ms", test.file);
        const Inspection inspection = Inspect({(dir / "a.customDestinations-ms").string()});
        ASSERT_EQ(inspection.lines.size(), 1u);
        const rapidjson::Document record = Parse(inspection.lines[0]);
        EXPECT_STREQ(record["kind"].GetString(), "custom_destinations");
        EXPECT_EQ(Codes(record), test.codes) << inspection.lines[0];
        EXPECT_EQ(At(inspection.lines[0], "/error/result"), test.error == "null" ? "<absent>" : test.error);
        EXPECT_EQ(record["categories"][0]["entries"].Size(), test.entries);
        EXPECT_EQ(inspection.exitCode, test.error == "null" ? 0 : 1);
    }
}

// A DestList entry of version 2 and later: the 112 bytes every version has,
// then the interaction count, the path and no property store.
Bytes DestListEntry(unsigned long number, const std::u16string& path, long pin = -1)
{
    Bytes entry(112, 0);
    compoundbuild::SetU32(entry, 88, static_cast<unsigned>(number));
    compoundbuild::SetU32(entry, 100, 0x2D4A5A80);  // last used
    compoundbuild::SetU32(entry, 104, 0x01D1509E);
    compoundbuild::SetU32(entry, 108, static_cast<unsigned>(pin));
    entry[72] = 'P', entry[73] = 'C';
    testsupport::PutU32(entry, 0);
    testsupport::PutU32(entry, 5);  // interaction count
    testsupport::PutU32(entry, 0);
    testsupport::PutU32(entry, 0);
    testsupport::PutU16(entry, static_cast<unsigned>(path.size()));
    Append(entry, linkbuild::Wide(path, false));
    testsupport::PutU32(entry, 0);
    return entry;
}

Bytes DestList(unsigned version, unsigned count, const std::vector<Bytes>& entries)
{
    Bytes list;
    for (unsigned value : {version, count, 0u, 0u, count, 0u, 1u, 0u})
        testsupport::PutU32(list, value);
    for (const Bytes& entry : entries)
        Append(list, entry);
    return list;
}

TEST(JumpListRecords, EachVersionOfABuiltDestListIsReadAndWhatDisagreesIsFound)
{
    testsupport::TempDir dir;
    const Bytes link = LinkSpec().Build();
    struct Case {
        unsigned version;
        std::string codes;
    };
    for (const Case& test : {Case{2, ""}, Case{4, ""}, Case{5, ""}, Case{6, ""}, Case{7, "unknown-dest-list-version "}}) {
        SCOPED_TRACE(test.version);
        const Bytes list = DestList(test.version, 1, {DestListEntry(1, u"C:\\a.txt", 0)});
        testsupport::WriteBytes(dir / "a.automaticDestinations-ms",
                                compoundbuild::Build({{u"DestList", list}, {u"1", link}}).file);
        const Inspection inspection = Inspect({(dir / "a.automaticDestinations-ms").string()});
        ASSERT_EQ(inspection.lines.size(), 1u);
        const rapidjson::Document record = Parse(inspection.lines[0]);
        EXPECT_EQ(Codes(record), test.codes);
        const rapidjson::Value& entry = record["dest_list"]["entries"][0];
        EXPECT_EQ(entry["interaction_count"].GetInt(), 5);
        EXPECT_EQ(entry["pinned"].GetUint(), 0u);
        EXPECT_STREQ(entry["path"].GetString(), "C:\\a.txt");
        EXPECT_STREQ(entry["host_name"].GetString(), "PC");
        EXPECT_EQ(Text(entry["link"]), LinkFileRecordWithoutFileKeys(link));
    }

    // Two entries of one number, one without its stream, a stream no entry
    // names, a count that is not the entries', and a link that a finding
    // marks: each found, the link's finding said with its entry.
    LinkSpec marked;
    marked.trailing = {1, 2, 3};
    const Bytes list = DestList(2, 5, {DestListEntry(1, u"a"), DestListEntry(1, u"b"), DestListEntry(2, u"c")});
    testsupport::WriteBytes(dir / "b.automaticDestinations-ms",
                            compoundbuild::Build({{u"DestList", list}, {u"1", marked.Build()}, {u"a", link}}).file);
    const Inspection inspection = Inspect({(dir / "b.automaticDestinations-ms").string()});
    ASSERT_EQ(inspection.lines.size(), 1u);
    const rapidjson::Document record = Parse(inspection.lines[0]);
    EXPECT_EQ(Codes(record), "data-after-end duplicate-entry-number data-after-end entry-without-stream "
                             "entry-count-mismatch stream-without-entry ")
        << inspection.lines[0];
    EXPECT_EQ(std::string(record["findings"][0]["detail"].GetString()).rfind("DestList entry 1 (stream 1): ", 0), 0u);
    EXPECT_EQ(Codes(record["dest_list"]["entries"][0]["link"]), "data-after-end ");
    EXPECT_TRUE(record["dest_list"]["entries"][2]["stream"].IsNull());
    EXPECT_TRUE(record["dest_list"]["entries"][2]["link"].IsNull());
    EXPECT_EQ(Text(record["streams_without_entry"][0]["stream"]), "\"a\"");
    EXPECT_EQ(Text(record["streams_without_entry"][0]["link"]), LinkFileRecordWithoutFileKeys(link));
}

// Compound files damaged on purpose, named on the command line: each is a
// jump list's record that names what stopped the reading, within a bounded
// address space.
TEST(JumpListRecords, DamagedCompoundFilesNamedOnTheCommandLineSayWhatStoppedThem)
{
    const Bytes link = LinkSpec().Build();
    const Bytes list = DestList(2, 1, {DestListEntry(1, u"a")});
    struct Case {
        const char* name;
        std::function<Bytes()> build;
    };
    const auto layout = [&] { return compoundbuild::Build({{u"DestList", list}, {u"1", link}}); };
    const Case cases[] = {
        {"only the signature", [] { return Bytes{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}; }},
        {"a FAT chain that loops",
         [&] {
             compoundbuild::Layout built = layout();
             // The directory's first sector names itself as the next.
             const unsigned directory = compoundbuild::GetU32(built.file, 48);
             compoundbuild::SetU32(built.file, built.fatOffset + 4 * directory, directory);
             return built.file;
         }},
        {"a DIFAT that claims 2^32-1 sectors",
         [&] {
             compoundbuild::Layout built = layout();
             compoundbuild::SetU32(built.file, 72, 0xFFFFFFFF);
             compoundbuild::SetU32(built.file, 68, 1);
             return built.file;
         }},
        {"a directory tree that loops",
         [&] {
             compoundbuild::Layout built = layout();
             // The root's child's right sibling is the root's child again.
             const unsigned child = compoundbuild::GetU32(built.file, built.entryOffsets[0] + 76);
             compoundbuild::SetU32(built.file, built.entryOffsets[child] + 72, child);
             return built.file;
         }},
        {"a stream larger than the file",
         [&] {
             compoundbuild::Layout built = layout();
             compoundbuild::SetU32(built.file, built.entryOffsets[1] + 120, 0x7FFFFFF0);
             return built.file;
         }},
        {"a sector past the end",
         [&] {
             compoundbuild::Layout built = layout();
             compoundbuild::SetU32(built.file, built.entryOffsets[2] + 116, 0x00FFFFF0);
             return built.file;
         }},
    };
    testsupport::TempDir dir;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const fs::path file = dir / "damaged.bin";
        testsupport::WriteBytes(file, test.build());
        // The address space held to 1 GiB, where the sanitizers and an
        // emulator, which reserve more, leave it measurable.
        std::vector<std::string> command = {testsupport::TrellickBinary(), "Inspect", file.string()};
        if (!testsupport::SanitizerBuild() && !testsupport::UnderEmulator())
            command.insert(command.begin(), {"/usr/bin/prlimit", "--as=1073741824", "--"});
        const testsupport::RunResult run = testsupport::Run(command);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const rapidjson::Document record = Parse(run.out);
        ASSERT_TRUE(record.IsObject()) << run.out;
        EXPECT_STREQ(record["kind"].GetString(), "automatic_destinations");
        EXPECT_TRUE(!record["error"].IsNull() || Codes(record).find("malformed-storage") != std::string::npos)
            << run.out;
    }
}

// Many entries whose streams share one chain: what the reader copies stays
// within the file's size, and the streams past it are said to be malformed.
TEST(JumpListRecords, StreamsSharingOneChainAreReadNoFurtherThanTheFilesSize)
{
    // One stream of 8,192 bytes, then 40 small ones turned into streams of
    // that size on its chain.
    std::vector<compoundbuild::Stream> streams = {{u"1", Bytes(8192, 0x41)}};
    for (unsigned number = 2; number <= 41; ++number)
        streams.push_back({testsupport::U16(HexName(number)), Bytes(64, 0x42)});
    compoundbuild::Layout built = compoundbuild::Build(streams);
    for (std::size_t entry = 2; entry < built.entryOffsets.size(); ++entry) {
        compoundbuild::SetU32(built.file, built.entryOffsets[entry] + 116, built.firstSectors[0]);
        compoundbuild::SetU32(built.file, built.entryOffsets[entry] + 120, 8192);
    }
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "shared.bin", built.file);
    const Inspection inspection = Inspect({(dir / "shared.bin").string()});
    ASSERT_EQ(inspection.lines.size(), 1u);
    const rapidjson::Document record = Parse(inspection.lines[0]);
    std::size_t read = 0, refused = 0;
    for (const auto& stream : record["streams_without_entry"].GetArray())
        (stream["link"].IsNull() ? refused : read) += 1;
    EXPECT_EQ(read + refused, 41u);
    EXPECT_LE(read * 8192, built.file.size());
    EXPECT_GT(refused, 0u);
    EXPECT_NE(Codes(record).find("malformed-storage"), std::string::npos);
    EXPECT_EQ(inspection.exitCode, 1);
}

// A stream removed from the directory with its sectors marked free, its bytes
// left in place, as a careless writer leaves a deleted entry: its link comes
// back under `recovered`, whole, with a finding, and its record is that of the
// same bytes as a link file.
TEST(JumpListRecords, ALinkLeftInFreeSectorsIsRecovered)
{
    LinkSpec spec;
    spec.flags |= 0x20;  // ARGS
    spec.strings = {{20, u"deleted but not gone"}};
    const Bytes deleted = spec.Build();
    Bytes content = deleted;
    content.resize(5000, 0);
    compoundbuild::Layout built = compoundbuild::Build({{u"1", LinkSpec().Build()}, {u"2", content}});
    compoundbuild::RemoveStream(built, 1, false);
    testsupport::TempDir dir;
    testsupport::WriteBytes(dir / "a.automaticDestinations-ms", built.file);
    const Inspection inspection = Inspect({(dir / "a.automaticDestinations-ms").string()});
    ASSERT_EQ(inspection.lines.size(), 1u);
    const rapidjson::Document record = Parse(inspection.lines[0]);
    ASSERT_TRUE(record["recovered"].IsArray());
    ASSERT_EQ(record["recovered"].Size(), 1u);
    const rapidjson::Value& recovered = record["recovered"][0];
    EXPECT_EQ(recovered["offset"].GetUint64(), built.SectorOffset(built.firstSectors[1]));
    EXPECT_EQ(recovered["size"].GetUint64(), deleted.size());
    // The unused entry still names the stream's first sector: the most specific place.
    EXPECT_STREQ(recovered["from"].GetString(), "unused_directory_entry");
    EXPECT_EQ(Text(recovered["link"]), LinkFileRecordWithoutFileKeys(deleted));
    EXPECT_NE(Codes(record).find("recovered-link"), std::string::npos);
}

// A folder walk takes a jump list by its content, and passes over a compound
// file without a DestList or an entry's stream, one too large to read and a
// custom list of another version; the output is the same for every number of
// jobs.
TEST(JumpListWalk, AFolderWalkTakesJumpListsByTheirContent)
{
    testsupport::TempDir dir;
    fs::copy(testsupport::FixturesDir() / "jumplists", dir / "lists", fs::copy_options::recursive);
    testsupport::WriteBytes(dir / "lists/document.automaticDestinations-ms",
                            compoundbuild::Build({{u"WordDocument", Bytes(100, 1)}}).file);
    testsupport::WriteBytes(dir / "lists/other.customDestinations-ms", {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A compound file beyond what Inspect reads (64 MiB), as an installer package may be.
    testsupport::WriteBytes(dir / "lists/setup.msi", compoundbuild::Build({{u"1", Bytes(64, 0)}}).file);
    fs::resize_file(dir / "lists/setup.msi", 65 * 1024 * 1024);
    Bytes renamed = testsupport::ReadBytes(dir / "lists/Win7/1b4dd67f29cb1962.automaticDestinations-ms");
    testsupport::WriteBytes(dir / "lists/renamed.dat", renamed);
    testsupport::WriteBytes(dir / "lists/UPPER.CUSTOMDESTINATIONS-MS",
                            testsupport::ReadBytes(dir / "lists/Custom/368d807282ccde9d.customDestinations-ms"));
    std::vector<std::string> kinds;
    const Inspection one = Inspect({"--jobs", "1", (dir / "lists").string()});
    for (const std::string& line : one.lines)
        kinds.push_back(fs::path(Parse(line)["path"].GetString()).filename().string() + " " +
                        Parse(line)["kind"].GetString());
    EXPECT_EQ(kinds, (std::vector<std::string>{
                         "368d807282ccde9d.customDestinations-ms custom_destinations",
                         "5afe4de1b92fc382.customDestinations-ms custom_destinations",
                         "UPPER.CUSTOMDESTINATIONS-MS custom_destinations",
                         "5f7b5f1e01b83767.automaticDestinations-ms automatic_destinations",
                         "7e4dca80246863e3.automaticDestinations-ms automatic_destinations",
                         "f01b4d95cf55d32a.automaticDestinations-ms automatic_destinations",
                         "1b4dd67f29cb1962.automaticDestinations-ms automatic_destinations",
                         "1b4dd67f29cb1962.automaticDestinations-ms automatic_destinations",
                         "f01b4d95cf55d32a.automaticDestinations-ms automatic_destinations",
                         "f01b4d95cf55d32a.automaticDestinations-ms automatic_destinations",
                         "renamed.dat automatic_destinations",
                     }));
    EXPECT_EQ(one.exitCode, 0);
    const Inspection many = Inspect({"--jobs", "8", (dir / "lists").string()});
    EXPECT_EQ(many.out, one.out);
}

// The formats carry jump lists: an event for each entry's last use, a body
// line for each entry, a CSV row for each embedded link with its entry.
TEST(JumpListFormats, TheFormatsCarryEachEntryAndEachEmbeddedLink)
{
    const std::string file =
        (testsupport::FixturesDir() / "jumplists/Win7/1b4dd67f29cb1962.automaticDestinations-ms").string();
    const std::string timeline = Inspect({"--format", "timeline", file}).out;
    std::size_t events = 0;
    for (std::size_t at = 0; (at = timeline.find("DestList Last Used", at)) != std::string::npos; ++at)
        ++events;
    EXPECT_EQ(events, 4u) << timeline;

    const std::vector<std::string> body = Inspect({"--format", "bodyfile", file}).lines;
    std::set<std::string> entryLines;
    for (const std::string& line : body)
        if (line.find(".automaticDestinations-ms#") != std::string::npos && line.find(" -> ") == std::string::npos)
            entryLines.insert(line.substr(line.find('#')));
    // Each entry's last use (2016-01-16T20:23:24Z) as its modification.
    EXPECT_EQ(entryLines, (std::set<std::string>{"#1|0|0|0|0|0|0|1452975804|0|0", "#2|0|0|0|0|0|0|1452975804|0|0",
                                                 "#3|0|0|0|0|0|0|1452975804|0|0", "#4|0|0|0|0|0|0|1452975804|0|0"}));

    const std::vector<std::string> rows = Inspect({"--format", "csv", file}).lines;
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_NE(rows[0].find("Container,EntryNumber,LastUsed,Pinned,InteractionCount,AppId,AppName"), std::string::npos);
    EXPECT_NE(rows[1].find(file + ",4,2016-01-16 20:23:24.8901093,,,1b4dd67f29cb1962,Windows Explorer Pinned and Recent."),
              std::string::npos)
        << rows[1];
}

}  // namespace
