// Inspect's output formats read by the tools they are for: the bodyfile by
// The Sleuth Kit's mactime, the CSV by Python's csv module (strict), the
// timeline's events checked against the records they come from; and the
// command line that chooses them.

#include <algorithm>
#include <ctime>
#include <iterator>
#include <map>

#include "inspectlinks.h"

namespace {

using namespace inspecttest;

constexpr const char* MactimeProgram = "/usr/bin/mactime";
constexpr const char* PythonProgram = "/usr/bin/python3";

#define REQUIRE_PROGRAM(program, package)                                                               \
    do {                                                                                                \
        if (!fs::exists(program))                                                                       \
            GTEST_SKIP() << "skipped: " << program << " is not installed (tools/install-deps adds " \
                         << package << ")";                                                             \
    } while (0)

testsupport::RunResult InspectAs(const std::string& format, const std::string& path)
{
    return testsupport::RunTrellick({"Inspect", "--format", format, path});
}

// Inspect's output for `path` in `format`, also saved as `file` for a peer to read.
std::string SavedAs(const std::string& format, const std::string& path, const fs::path& file)
{
    const std::string out = InspectAs(format, path).out;
    testsupport::WriteBytes(file, Bytes(out.begin(), out.end()));
    return out;
}

const rapidjson::Value* Get(const rapidjson::Value& record, const char* pointer)
{
    const rapidjson::Value* value = rapidjson::Pointer(pointer).Get(record);
    return value && !value->IsNull() ? value : nullptr;
}

std::string StringAt(const rapidjson::Value& record, const char* pointer)
{
    const rapidjson::Value* value = Get(record, pointer);
    return value && value->IsString() ? value->GetString() : "";
}

// A time object's Unix seconds as mactime shows them ("0000-00-00T00:00:00Z"
// for none): 0 for a null or zero time and for one before 1970.
std::string MactimeDate(const rapidjson::Value& record, const std::string& pointer)
{
    const rapidjson::Value* time = Get(record, pointer.c_str());
    unsigned long long ticks = 0;
    if (time && time->HasMember("utc") && (*time)["utc"].IsString()) {
        const rapidjson::Value& filetime = (*time)["filetime"];
        ticks = filetime.IsString() ? std::stoull(filetime.GetString()) : filetime.GetUint64();
    }
    if (ticks < 116444736000000000ull)
        return "0000-00-00T00:00:00Z";
    const std::time_t seconds = static_cast<std::time_t>((ticks - 116444736000000000ull) / 10000000);
    std::tm parts;
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The rows that mactime gives for one bodyfile line: one per distinct time,
// with the letters of the times that fall on it, as "date,size,macb,name"
// (the name quoted, its quotes doubled). `times` are the pointers of the
// modified, accessed, changed and born times under `prefix`.
void ExpectedMactimeRows(std::vector<std::string>& rows, const rapidjson::Value& record, const std::string& prefix,
                         const std::string& name, const std::string& size, const char* const (&times)[4])
{
    std::map<std::string, std::string> letters;
    bool anyTime = false;
    for (int i = 0; i < 4; ++i) {
        const std::string date = times[i] ? MactimeDate(record, prefix + times[i]) : "0000-00-00T00:00:00Z";
        auto [at, added] = letters.try_emplace(date, "....");
        at->second[static_cast<std::size_t>(i)] = "macb"[i];
        anyTime = anyTime || date != "0000-00-00T00:00:00Z";
    }
    if (!anyTime)
        return;
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    quoted += '"';
    for (const auto& [date, macb] : letters)
        rows.push_back(date + "," + size + "," + macb + "," + quoted);
}

// The rows that one side has and the other has not, for the failure message.
std::string Differences(std::vector<std::string> got, std::vector<std::string> expected)
{
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> extra, missing;
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::string text;
    for (const std::string& row : extra)
        text += "mactime only: " + row + "\n";
    for (const std::string& row : missing)
        text += "expected only: " + row + "\n";
    return text;
}

// mactime's rows, as "date,size,macb,name" (its mode, owner and meta fields left out).
std::vector<std::string> MactimeRows(const fs::path& bodyfile)
{
    const testsupport::RunResult run =
        testsupport::Run({MactimeProgram, "-b", bodyfile.string(), "-d", "-y", "-z", "UTC"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> rows;
    for (const std::string& line : testsupport::LinesOf(run.out)) {
        if (line.starts_with("Date,"))
            continue;
        std::vector<std::size_t> commas;
        for (std::size_t at = line.find(','); at != std::string::npos && commas.size() < 7; at = line.find(',', at + 1))
            commas.push_back(at);
        if (commas.size() < 7) {
            ADD_FAILURE() << "not a mactime row: " << line;
            continue;
        }
        rows.push_back(line.substr(0, commas[2]) + line.substr(commas[6]));
    }
    return rows;
}

// What the bodyfile says of each record, as mactime should show it: the
// target's times under "<path> -> <target>" and the file's own times.
std::vector<std::string> ExpectedRows(const std::vector<std::string>& records)
{
    std::vector<std::string> rows;
    for (const std::string& line : records) {
        rapidjson::Document record;
        record.Parse(line.c_str());
        const std::string path = StringAt(record, "/path");
        if (Get(record, "/header")) {
            std::string target = StringAt(record, "/target/path");
            if (const std::string arguments = StringAt(record, "/target/arguments"); !arguments.empty())
                target += " " + arguments;
            const rapidjson::Value* size = Get(record, "/header/file_size");
            ExpectedMactimeRows(rows, record, "/header/", path + " ->" + (target.empty() ? "" : " " + target),
                                std::to_string(size ? size->GetUint64() : 0),
                                {"write_time", "access_time", nullptr, "creation_time"});
        }
        if (const rapidjson::Value* size = Get(record, "/file_system/size"))
            ExpectedMactimeRows(rows, record, "/file_system/", path, std::to_string(size->GetUint64()),
                                {"modified", "accessed", "changed", "born"});
    }
    return rows;
}

TEST(CorpusFormats, BodyfileIsReadByMactime)
{
    REQUIRE_CORPUS();
    REQUIRE_PROGRAM(MactimeProgram, "sleuthkit");
    testsupport::TempDir dir;
    SavedAs("bodyfile", testsupport::CorpusDir().string(), dir / "corpus.body");
    const Inspection records = Inspect({testsupport::CorpusDir().string()});
    const std::vector<std::string> expected = ExpectedRows(records.lines);
    EXPECT_GT(expected.size(), 400u);
    EXPECT_EQ(Differences(MactimeRows(dir / "corpus.body"), expected), "");
}

// A name with the field separator and the escape character in it, in the
// file's name and in the arguments, comes back whole through mactime.
TEST(InspectFormats, MactimeReadsEscapedNamesBack)
{
    REQUIRE_PROGRAM(MactimeProgram, "sleuthkit");
    testsupport::TempDir dir;
    LinkSpec spec;
    spec.flags |= 0x2 | 0x20;
    spec.linkInfo = LocalLinkInfo("C:\\Windows\\notepad.exe");
    spec.strings = {{7, u"a|b %1%"}};
    spec.times[0] = 130937319817640604ull;
    const fs::path link = dir / "x|y%z.lnk";
    testsupport::WriteBytes(link, spec.Build());
    const std::string body = SavedAs("bodyfile", link.string(), dir / "link.body");
    EXPECT_NE(body.find("x%7Cy%25z.lnk -> C:\\Windows\\notepad.exe a%7Cb %251%25|"), std::string::npos) << body;
    const Inspection records = Inspect({link.string()});
    EXPECT_EQ(Differences(MactimeRows(dir / "link.body"), ExpectedRows(records.lines)), "");
}

// The rows that Python's csv module reads, strictly, as JSON.
rapidjson::Document CsvRows(const fs::path& file)
{
    const testsupport::RunResult run =
        testsupport::Run({PythonProgram, "-c",
                          "import csv, json, sys\n"
                          "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                          "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n",
                          file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    rapidjson::Document rows;
    rows.Parse(run.out.c_str());
    return rows;
}

std::string CsvTime(const rapidjson::Value& record, const char* pointer)
{
    std::string utc = StringAt(record, pointer);
    if (utc.empty())
        return "";
    utc[10] = ' ';
    utc.pop_back();
    return utc;
}

TEST(CorpusFormats, CsvIsReadByACsvParser)
{
    REQUIRE_CORPUS();
    REQUIRE_PROGRAM(PythonProgram, "python3");
    testsupport::TempDir dir;
    const std::string csv = SavedAs("csv", testsupport::CorpusDir().string(), dir / "corpus.csv");
    // RFC 4180: every line ends with CR LF.
    std::size_t lineFeeds = 0, lineBreaks = 0;
    for (std::size_t at = 0; (at = csv.find('\n', at)) != std::string::npos; ++at, ++lineFeeds)
        lineBreaks += at > 0 && csv[at - 1] == '\r';
    EXPECT_EQ(lineBreaks, lineFeeds);

    const rapidjson::Document rows = CsvRows(dir / "corpus.csv");
    ASSERT_TRUE(rows.IsArray());
    const std::vector<std::string> header = {
        "SourceFile", "SourceCreated", "SourceModified", "SourceAccessed", "TargetCreated", "TargetModified",
        "TargetAccessed", "FileSize", "RelativePath", "WorkingDirectory", "FileAttributes", "HeaderFlags",
        "DriveType", "VolumeSerialNumber", "VolumeLabel", "LocalPath", "NetworkPath", "CommonPath", "Arguments",
        "TargetIDAbsolutePath", "TargetMFTEntryNumber", "TargetMFTSequenceNumber", "MachineID",
        "MachineMACAddress", "MACVendor", "TrackerCreatedOn", "ExtraBlocksPresent", "Findings", "Error",
        "Container", "EntryNumber", "LastUsed", "Pinned", "InteractionCount", "AppId", "AppName"};
    std::vector<std::map<std::string, std::string>> named;
    for (const rapidjson::Value& row : rows.GetArray()) {
        std::vector<std::string> fields;
        for (const rapidjson::Value& field : row.GetArray())
            fields.push_back(field.GetString());
        if (&row == rows.Begin()) {
            EXPECT_EQ(fields, header);
            continue;
        }
        EXPECT_EQ(fields.size(), header.size());
        named.emplace_back();
        for (std::size_t i = 0; i < fields.size() && i < header.size(); ++i)
            named.back()[header[i]] = fields[i];
    }
    const Inspection records = Inspect({testsupport::CorpusDir().string()});
    ASSERT_EQ(named.size(), records.lines.size());
    for (std::size_t i = 0; i < named.size(); ++i) {
        rapidjson::Document record;
        record.Parse(records.lines[i].c_str());
        std::map<std::string, std::string>& row = named[i];
        EXPECT_EQ(row["SourceFile"], StringAt(record, "/path"));
        EXPECT_EQ(row["TargetCreated"], CsvTime(record, "/header/creation_time/utc")) << row["SourceFile"];
        EXPECT_EQ(row["TargetModified"], CsvTime(record, "/header/write_time/utc")) << row["SourceFile"];
        std::string flags;
        if (const rapidjson::Value* names = Get(record, "/header/link_flags/names"))
            for (const rapidjson::Value& name : names->GetArray())
                flags += (flags.empty() ? "" : "|") + std::string(name.GetString());
        EXPECT_EQ(row["HeaderFlags"], flags) << row["SourceFile"];
        char serial[9] = "";
        if (const rapidjson::Value* value = Get(record, "/link_info/volume/serial"))
            std::snprintf(serial, sizeof serial, "%08X", value->GetUint());
        EXPECT_EQ(row["VolumeSerialNumber"], serial) << row["SourceFile"];
        EXPECT_EQ(row["Error"].empty(), !Get(record, "/error")) << row["SourceFile"];
    }
}

constexpr const char* JqProgram = "/usr/bin/jq";

// jq 1.6 holds every number as a double: a record it reads back the same,
// number for number, has no quantity past 2^53 written as a number (a
// FILETIME, a 64-bit property value), so jq triage sees exact values.
TEST(CorpusFormats, JqReadsEveryRecordExactly)
{
    REQUIRE_CORPUS();
    REQUIRE_PROGRAM(JqProgram, "jq");
    testsupport::TempDir dir;
    const std::vector<std::string> records =
        testsupport::LinesOf(SavedAs("jsonl", testsupport::CorpusDir().string(), dir / "corpus.jsonl"));
    const testsupport::RunResult jq = testsupport::Run({JqProgram, "-c", ".", (dir / "corpus.jsonl").string()});
    ASSERT_EQ(jq.exitCode, 0) << jq.err;
    const std::vector<std::string> readBack = testsupport::LinesOf(jq.out);
    ASSERT_EQ(readBack.size(), records.size());
    EXPECT_GT(records.size(), 400u);
    std::size_t filetimes = 0;
    for (std::size_t at = 0; at < records.size(); ++at) {
        rapidjson::Document ours, theirs;
        ours.Parse(records[at].c_str());
        theirs.Parse(readBack[at].c_str());
        EXPECT_TRUE(ours == theirs) << records[at] << "\n" << readBack[at];
        for (std::size_t found = 0; (found = records[at].find("\"filetime\":\"", found)) != std::string::npos; ++found)
            ++filetimes;
    }
    EXPECT_GT(filetimes, 1000u);
}

// The time objects of a record: a {utc, filetime} whose utc is set, or a
// DOS {local} that is set.
std::size_t TimeCount(const rapidjson::Value& value)
{
    std::size_t count = 0;
    if (value.IsObject()) {
        const auto utc = value.FindMember("utc");
        const auto local = value.FindMember("local");
        if (utc != value.MemberEnd() && utc->value.IsString())
            ++count;
        if (local != value.MemberEnd() && local->value.IsString())
            ++count;
        for (const auto& member : value.GetObject())
            count += TimeCount(member.value);
    } else if (value.IsArray()) {
        for (const rapidjson::Value& element : value.GetArray())
            count += TimeCount(element);
    }
    return count;
}

// Each event is a JSON object with the keys Timesketch requires, whose field
// points at the very time it gives in the record of its path; there is one
// event for every time that is set.
TEST(CorpusFormats, TimelineEventsPointAtTheirTimes)
{
    REQUIRE_CORPUS();
    const Inspection records = Inspect({testsupport::CorpusDir().string()});
    std::map<std::string, rapidjson::Document> byPath;
    std::size_t times = 0;
    for (const std::string& line : records.lines) {
        rapidjson::Document record;
        record.Parse(line.c_str());
        times += TimeCount(record);
        const std::string path = StringAt(record, "/path");
        byPath.emplace(path, std::move(record));
    }
    const testsupport::RunResult timeline = InspectAs("timeline", testsupport::CorpusDir().string());
    const std::vector<std::string> events = testsupport::LinesOf(timeline.out);
    EXPECT_EQ(events.size(), times);
    for (const std::string& line : events) {
        rapidjson::Document event;
        event.Parse(line.c_str());
        ASSERT_TRUE(event.IsObject()) << line;
        for (const char* key : {"datetime", "timestamp_desc", "message", "path", "field"})
            ASSERT_TRUE(event.HasMember(key) && event[key].IsString() && event[key].GetStringLength() > 0)
                << key << ": " << line;
        const auto record = byPath.find(event["path"].GetString());
        ASSERT_NE(record, byPath.end()) << line;
        const rapidjson::Value* time = Get(record->second, event["field"].GetString());
        ASSERT_NE(time, nullptr) << line;
        const bool local = event.HasMember("zone");
        EXPECT_EQ(local, time->HasMember("local")) << line;
        EXPECT_STREQ(event["datetime"].GetString(), (*time)[local ? "local" : "utc"].GetString()) << line;
        EXPECT_TRUE(std::string(event["message"].GetString()).starts_with(record->first)) << line;
    }
}

struct CommandLineCase {
    std::string name;
    std::vector<std::string> args;
    std::string out;  // what standard output starts with
};
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class FormatCommandLineTest : public testing::TestWithParam<CommandLineCase> {};

// An unknown option or value is a command-line error; options without a path
// give the usage. Either way nothing is read, and the exit status is 87.
TEST_P(FormatCommandLineTest, FailsWith87)
{
    std::vector<std::string> args = {"Inspect"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const testsupport::RunResult run = testsupport::RunTrellick(args);
    EXPECT_EQ(run.exitCode, 87);
    EXPECT_EQ(run.out.substr(0, GetParam().out.size()), GetParam().out);
    EXPECT_EQ(run.err, "");
}

const std::string ErrorLine = "Error 87 The parameter is incorrect.\n";

INSTANTIATE_TEST_SUITE_P(
    Inspect, FormatCommandLineTest,
    testing::Values(CommandLineCase{"UnknownFormat", {"--format", "xml", "samples"}, ErrorLine},
                    CommandLineCase{"MissingValue", {"--format"}, ErrorLine},
                    CommandLineCase{"UnknownOption", {"--colour", "samples"}, ErrorLine},
                    CommandLineCase{"NoPathAfterTheOptions",
                                    {"--format", "csv"},
                                    "trellick <Create|Dump|RemoveDatablock> <LnkFile> [Options]\n"}),
    testsupport::CaseName());

// JSON Lines stay the default, byte for byte.
TEST(InspectFormats, JsonLinesAreTheDefault)
{
    testsupport::TempDir dir;
    LinkSpec spec;
    spec.flags |= 0x2;
    spec.linkInfo = LocalLinkInfo("C:\\Windows\\notepad.exe");
    testsupport::WriteBytes(dir / "a.lnk", spec.Build());
    testsupport::WriteBytes(dir / "b.lnk", spec.Build());
    const testsupport::RunResult plain = testsupport::RunTrellick({"Inspect", dir.path().string()});
    ASSERT_EQ(plain.exitCode, 0);
    ASSERT_EQ(testsupport::LinesOf(plain.out).size(), 2u);
    EXPECT_EQ(testsupport::RunTrellick({"Inspect", "--format", "jsonl", "--", dir.path().string()}).out, plain.out);
}

}  // namespace
