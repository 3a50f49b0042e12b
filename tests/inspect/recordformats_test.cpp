// The output formats made from a record's JSON text, on small records: where
// each event, line and column comes from, escaping, zero and null times, DOS
// times, jump-list entries and parts that a record does not have. And the
// options that choose them.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "inspectoptions.h"
#include "recordformats.h"
#include "testsupport.h"

namespace {

// Times with their FILETIME and Unix seconds.
const std::string Time1 = R"({"utc":"2015-12-04T19:46:21.7640604Z","filetime":"130937319817640604"})";  // 1449258381
// A filetime counts 100-nanosecond steps from 1601, so the Unix seconds are the filetime without
// its last seven digits, less 11644473600. Here 13222407845 - 11644473600 = 1577934245, which is
// the number the bodyfile cases expect. A changed time needs its text, its filetime and its Unix
// seconds changed together.
const std::string Time2 = R"({"utc":"2020-01-02T03:04:05.0000000Z","filetime":"132224078450000000"})";  // 1577934245
const std::string Time3 = R"({"utc":"2021-06-07T08:09:10.0000000Z","filetime":"132675269500000000"})";  // 1623053350
const std::string Time4 = R"({"utc":"2022-03-04T05:06:07.0000000Z","filetime":"132908439670000000"})";  // 1646370367
// One of the two ways a record says that there is no time: an object with a null text and a zero
// filetime. The other is a plain JSON null, and the cases mix both so that each is seen to give no
// event.
const std::string NoTime = R"({"utc":null,"filetime":"0"})";

// A link record with the header's times given and a target.
std::string LinkRecord(const std::string& path, const std::string& created, const std::string& accessed,
                       const std::string& written, const std::string& rest = "")
{
    // The pieces are pasted in as JSON text, not as values. The path must therefore already be
    // escaped, each time must be a whole JSON value (an object or null), and a non-empty rest must
    // end with its own comma, since the target member follows it directly.
    return R"({"path":")" + path + R"(","header":{"creation_time":)" + created + R"(,"access_time":)" + accessed +
           R"(,"write_time":)" + written + R"(,"file_size":330240},)" + rest +
           R"("target":{"path":"C:\\x.exe","arguments":"/c y"}})";
}

// Runs one record through the formatter into an empty string, so that what comes back is that
// record's output alone. The CSV column line is not in it, because AppendFormatHeader appends that
// separately.
std::string Formatted(OutputFormat format, const std::string& record)
{
    std::string out;
    // This has to be EXPECT and not ASSERT: a fatal assertion returns without a value, which does
    // not compile in a function that returns a string. After a failure the caller goes on and
    // compares whatever was appended.
    EXPECT_TRUE(AppendFormattedRecord(format, record, out)) << record;
    return out;
}

// One record and the whole output it must give. The name becomes part of the test's name through
// testsupport::CaseName, so it has to be unique in its suite and made of characters that
// GoogleTest allows there.
struct FormatCase {
    std::string name;
    std::string record;
    std::string expected;
};
// GoogleTest finds this overload by the argument's type and uses it when it reports a parameter.
// Without it the report would show the bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class TimelineTest : public testing::TestWithParam<FormatCase> {};

TEST_P(TimelineTest, GivesOneEventPerTime)
{
    // The whole text is compared, so an additional event, another order of events or keys, or a
    // lost line end fails the case just as a wrong value does.
    EXPECT_EQ(Formatted(OutputFormat::Timeline, GetParam().record), GetParam().expected);
}

// The start that the expected timeline lines share. The raw string ends after the colon, so each
// case goes on with the quoted time.
const std::string Event = R"({"datetime":)";

// Events come in the order in which their times stand in the record. The message is the path, then
// a colon and the target's path and arguments if there is a target; empty arguments leave no space
// behind. An index in the field pointer counts the items without times too: the root folder is
// item 0, so the file entry's time is at /target_id_list/items/1/modified. A filetime given as a
// JSON number still comes out as a string. In a pointer ~ becomes ~0 and / becomes ~1, so
// odd/part~ is written odd~1part~0.
INSTANTIATE_TEST_SUITE_P(
    Formats, TimelineTest,
    testing::Values(
        // Zero and null times are left out; the filetime is a decimal string.
        FormatCase{"HeaderTimes", LinkRecord("/e/a.lnk", Time1, Time2, "null"),
                   Event + R"("2015-12-04T19:46:21.7640604Z","timestamp_desc":"Target Created",)"
                           R"("message":"/e/a.lnk: C:\\x.exe /c y","path":"/e/a.lnk","field":"/header/creation_time",)"
                           R"("filetime":"130937319817640604"})"
                           "\n" +
                       Event + R"("2020-01-02T03:04:05.0000000Z","timestamp_desc":"Target Accessed",)"
                               R"("message":"/e/a.lnk: C:\\x.exe /c y","path":"/e/a.lnk","field":"/header/access_time",)"
                               R"("filetime":"132224078450000000"})"
                               "\n"},
        FormatCase{"OlderIntegerFiletime",
                   LinkRecord("/e/a.lnk", NoTime, NoTime,
                              R"({"utc":"2020-01-02T03:04:05.0000000Z","filetime":132224078450000000})"),
                   Event + R"("2020-01-02T03:04:05.0000000Z","timestamp_desc":"Target Modified",)"
                           R"("message":"/e/a.lnk: C:\\x.exe /c y","path":"/e/a.lnk","field":"/header/write_time",)"
                           R"("filetime":"132224078450000000"})"
                           "\n"},
        FormatCase{"FileSystemTimes",
                   R"({"path":"/e/b.lnk","file_system":{"size":9,"modified":)" + Time2 + R"(,"accessed":)" + Time3 +
                       R"(,"changed":)" + Time4 + R"(,"born":null}})",
                   Event + R"("2020-01-02T03:04:05.0000000Z","timestamp_desc":"Link File Modified","message":"/e/b.lnk",)"
                           R"("path":"/e/b.lnk","field":"/file_system/modified","filetime":"132224078450000000"})"
                           "\n" +
                       Event + R"("2021-06-07T08:09:10.0000000Z","timestamp_desc":"Link File Accessed",)"
                               R"("message":"/e/b.lnk","path":"/e/b.lnk","field":"/file_system/accessed",)"
                               R"("filetime":"132675269500000000"})"
                               "\n" +
                       Event + R"("2022-03-04T05:06:07.0000000Z","timestamp_desc":"Link File Changed",)"
                               R"("message":"/e/b.lnk","path":"/e/b.lnk","field":"/file_system/changed",)"
                               R"("filetime":"132908439670000000"})"
                               "\n"},
        // A DOS date-time is local time: no zone in the text, and "zone" says so.
        FormatCase{"ShellItemDosTimes",
                   LinkRecord("/e/a.lnk", NoTime, NoTime, NoTime,
                              R"("target_id_list":{"items":[{"kind":"root_folder"},{"kind":"file_entry",)"
                              R"("modified":{"local":"2010-05-18T19:24:12"},"created":null}]},)"),
                   Event + R"("2010-05-18T19:24:12","timestamp_desc":"Shell Item Modified",)"
                           R"("message":"/e/a.lnk: C:\\x.exe /c y","path":"/e/a.lnk",)"
                           R"("field":"/target_id_list/items/1/modified","filetime":null,"zone":"local"})"
                           "\n"},
        FormatCase{"TrackerTime",
                   LinkRecord("/e/a.lnk", NoTime, NoTime, NoTime,
                              R"("extra_data":[{"name":"SZ_LINK"},{"name":"TRACKER","time":)" + Time2 + "}],"),
                   Event + R"("2020-01-02T03:04:05.0000000Z","timestamp_desc":"Tracker Droid Created",)"
                           R"("message":"/e/a.lnk: C:\\x.exe /c y","path":"/e/a.lnk","field":"/extra_data/1/time",)"
                           R"("filetime":"132224078450000000"})"
                           "\n"},
        // A property is named by its canonical name, its name in the store, or its key.
        FormatCase{"PropertyValues",
                   R"({"path":"/e/p.lnk","extra_data":[{"name":"PROPERTY_STORE","storages":[)"
                   R"({"format_id":"{B725F130-47EF-101A-A5F1-02608C9EEBAC}","properties":[)"
                   R"({"id":15,"key_name":"System.DateCreated","value":)" +
                       Time2 + R"(},{"id":99,"key_name":null,"value":)" + Time3 +
                       R"(}]},{"format_id":"{D5CDD505-2E9C-101B-9397-08002B2CF9AE}","properties":[)"
                       R"({"name":"Saved","key_name":null,"value":)" +
                       Time4 + R"(}]}]}]})",
                   Event + R"("2020-01-02T03:04:05.0000000Z","timestamp_desc":"System.DateCreated","message":"/e/p.lnk",)"
                           R"("path":"/e/p.lnk","field":"/extra_data/0/storages/0/properties/0/value",)"
                           R"("filetime":"132224078450000000"})"
                           "\n" +
                       Event + R"("2021-06-07T08:09:10.0000000Z",)"
                               R"("timestamp_desc":"{B725F130-47EF-101A-A5F1-02608C9EEBAC} 99","message":"/e/p.lnk",)"
                               R"("path":"/e/p.lnk","field":"/extra_data/0/storages/0/properties/1/value",)"
                               R"("filetime":"132675269500000000"})"
                               "\n" +
                       Event + R"("2022-03-04T05:06:07.0000000Z","timestamp_desc":"Saved","message":"/e/p.lnk",)"
                               R"("path":"/e/p.lnk","field":"/extra_data/0/storages/1/properties/0/value",)"
                               R"("filetime":"132908439670000000"})"
                               "\n"},
        // A jump list's entry: its last use, and its embedded link's times, each
        // with the embedded link's target.
        FormatCase{"JumpListEntry",
                   R"({"path":"/j/1.automaticDestinations-ms","kind":"automatic_destinations","dest_list":{)"
                   R"("entries":[{"entry_number":1,"last_used":)" +
                       Time2 + R"(,"link":{"header":{"creation_time":)" + Time3 +
                       R"(},"target":{"path":"D:\\doc.txt","arguments":""}}}]}})",
                   Event + R"("2020-01-02T03:04:05.0000000Z","timestamp_desc":"DestList Last Used",)"
                           R"("message":"/j/1.automaticDestinations-ms: D:\\doc.txt",)"
                           R"("path":"/j/1.automaticDestinations-ms","field":"/dest_list/entries/0/last_used",)"
                           R"("filetime":"132224078450000000"})"
                           "\n" +
                       Event + R"("2021-06-07T08:09:10.0000000Z","timestamp_desc":"Target Created",)"
                               R"("message":"/j/1.automaticDestinations-ms: D:\\doc.txt",)"
                               R"("path":"/j/1.automaticDestinations-ms",)"
                               R"("field":"/dest_list/entries/0/link/header/creation_time",)"
                               R"("filetime":"132675269500000000"})"
                               "\n"},
        // A time that no pattern names is named by its key; its pointer escapes / and ~.
        FormatCase{"UnknownTimeByItsKey", R"({"path":"/e/u","odd/part~":{"seen_at":)" + Time1 + "}}",
                   Event + R"("2015-12-04T19:46:21.7640604Z","timestamp_desc":"seen_at","message":"/e/u",)"
                           R"("path":"/e/u","field":"/odd~1part~0/seen_at","filetime":"130937319817640604"})"
                           "\n"},
        // Text past ASCII, controls and DEL are written as \u escapes, as in the records.
        FormatCase{"EscapedText",
                   R"({"path":"/e/caf\u00e9\ud83d\ude00.lnk","header":{"creation_time":)" + Time1 +
                       R"(},"target":{"path":"C:\\t\u0009ab\u007f","arguments":"\"q\""}})",
                   Event + R"("2015-12-04T19:46:21.7640604Z","timestamp_desc":"Target Created",)"
                           R"("message":"/e/caf\u00e9\ud83d\ude00.lnk: C:\\t\u0009ab\u007f \"q\"",)"
                           R"("path":"/e/caf\u00e9\ud83d\ude00.lnk","field":"/header/creation_time",)"
                           R"("filetime":"130937319817640604"})"
                           "\n"},
        FormatCase{"NoTimes", LinkRecord("/e/a.lnk", NoTime, "null", NoTime), ""}),
    testsupport::CaseName());

class BodyfileTest : public testing::TestWithParam<FormatCase> {};

// An empty expected text means that the record gives no line. One usable time is enough for a
// line, and the other times in it are then written as 0.
TEST_P(BodyfileTest, GivesTheLinesThatMactimeReads)
{
    EXPECT_EQ(Formatted(OutputFormat::Bodyfile, GetParam().record), GetParam().expected);
}

// The fields are hash, name, inode, mode, uid, gid, size, atime, mtime, ctime and crtime.
// LinkRecord takes created, accessed, written instead, so Time1, Time2, Time3 come out as Time2,
// Time3, 0, Time1. Mode 6754 is setuid and setgid (6) over rwx, r-x and r--, which turns the first
// two x into s: rwsr-sr--. Entry 10 has no stream name and is shown as #a, its number in
// hexadecimal; entry 12 has neither a time nor a link and gives no line. In TimeBefore1970 the
// access time alone keeps the line, with crtime 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, BodyfileTest,
    testing::Values(
        // The target: its size, atime, mtime, ctime 0 and crtime from the header.
        FormatCase{"TargetLine", LinkRecord("/e/a.lnk", Time1, Time2, Time3),
                   "0|/e/a.lnk -> C:\\x.exe /c y|0|0|0|0|330240|1577934245|1623053350|0|1449258381\n"},
        // The link file itself: its mode, owner, size and four times.
        FormatCase{"FileLine",
                   R"({"path":"/e/b.lnk","file_system":{"size":1200,"mode":"0644","uid":1000,"gid":100,"modified":)" +
                       Time2 + R"(,"accessed":)" + Time3 + R"(,"changed":)" + Time4 + R"(,"born":null}})",
                   "0|/e/b.lnk|0|r/rrw-r--r--|1000|100|1200|1623053350|1577934245|1646370367|0\n"},
        FormatCase{"FileLineWithSpecialModeBits",
                   R"({"path":"/e/b.lnk","file_system":{"size":1,"mode":"6754","uid":0,"gid":0,"modified":)" + Time2 +
                       R"(,"accessed":null,"changed":null,"born":null}})",
                   "0|/e/b.lnk|0|r/rrwsr-sr--|0|0|1|0|1577934245|0|0\n"},
        // The separator, the escape and what would not show, as %HH of their UTF-8 bytes.
        FormatCase{"EscapedName",
                   R"({"path":"/e/a|b%c.lnk","header":{"creation_time":)" + Time1 +
                       R"(,"file_size":0},"target":{"path":"C:\\x.exe","arguments":"1\r\n2\u001b\u202e"}})",
                   "0|/e/a%7Cb%25c.lnk -> C:\\x.exe 1%0D%0A2%1B%E2%80%AE|0|0|0|0|0|0|0|0|1449258381\n"},
        // Nothing but zero or null times: no line. A time before 1970 is 0.
        FormatCase{"ZeroTimesLeftOut", LinkRecord("/e/a.lnk", NoTime, "null", NoTime), ""},
        FormatCase{"TimeBefore1970",
                   LinkRecord("/e/a.lnk", R"({"utc":"1601-01-01T00:00:00.0000001Z","filetime":"1"})", Time2, NoTime),
                   "0|/e/a.lnk -> C:\\x.exe /c y|0|0|0|0|330240|1577934245|0|0|0\n"},
        FormatCase{"TargetWithoutPath",
                   R"({"path":"/e/a.lnk","header":{"creation_time":)" + Time1 +
                       R"(,"file_size":0},"target":{"path":"","arguments":""}})",
                   "0|/e/a.lnk ->|0|0|0|0|0|0|0|0|1449258381\n"},
        // A jump list: each entry by its stream (or its number in hexadecimal)
        // with its last use as mtime, and each embedded link's target times.
        FormatCase{"JumpListEntries",
                   R"({"path":"/j/x.automaticDestinations-ms","kind":"automatic_destinations","dest_list":{"entries":[)"
                   R"({"entry_number":31,"stream":"1f","last_used":)" +
                       Time2 + R"(,"link":{"header":{"creation_time":)" + Time3 +
                       R"(,"file_size":7},"target":{"path":"D:\\doc.txt","arguments":""}}},)"
                       R"({"entry_number":10,"stream":null,"last_used":)" +
                       Time4 + R"(,"link":null},{"entry_number":12,"stream":"c","last_used":null,"link":null}]}})",
                   "0|/j/x.automaticDestinations-ms#1f|0|0|0|0|0|0|1577934245|0|0\n"
                   "0|/j/x.automaticDestinations-ms#1f -> D:\\doc.txt|0|0|0|0|7|0|0|0|1623053350\n"
                   "0|/j/x.automaticDestinations-ms#a|0|0|0|0|0|0|1646370367|0|0\n"},
        FormatCase{"CustomDestinationLink",
                   R"({"path":"/j/y.customDestinations-ms","kind":"custom_destinations","categories":[{"entries":[)"
                   R"({"clsid":"{00021401-0000-0000-C000-000000000046}","link":{"header":{"write_time":)" +
                       Time1 + R"(,"file_size":0},"target":{"path":"E:\\n.txt","arguments":""}}}]}]})",
                   "0|/j/y.customDestinations-ms#/categories/0/entries/0 -> E:\\n.txt|0|0|0|0|0|0|1449258381|0|0\n"}),
    testsupport::CaseName());

// The expected header is also where Rows and CsvFieldTest get the column names and their
// positions. A column added, renamed or moved here must be changed in the same way in the
// formatter and in the full map of EachColumnComesFromItsField. Both users cut off the last two
// characters, the CR LF.
const std::string CsvHeader =
    "SourceFile,SourceCreated,SourceModified,SourceAccessed,TargetCreated,TargetModified,TargetAccessed,"
    "FileSize,RelativePath,WorkingDirectory,FileAttributes,HeaderFlags,DriveType,VolumeSerialNumber,"
    "VolumeLabel,LocalPath,NetworkPath,CommonPath,Arguments,TargetIDAbsolutePath,TargetMFTEntryNumber,"
    "TargetMFTSequenceNumber,MachineID,MachineMACAddress,MACVendor,TrackerCreatedOn,ExtraBlocksPresent,"
    "Findings,Error,Container,EntryNumber,LastUsed,Pinned,InteractionCount,AppId,AppName\r\n";

// The fields of a line (no field of these holds a quoted comma).
std::vector<std::string> Fields(const std::string& line)
{
    // Starting with one empty field makes n commas give n + 1 fields, also at the ends: "a,,b"
    // gives a, an empty field and b, and an empty line gives one empty field.
    std::vector<std::string> fields(1);
    for (char c : line) {
        // Quotes get no special treatment, so a quoted comma would split its field in two and
        // shift the columns after it. Records read through Rows must keep commas out of their
        // values; quoting is tested in CsvFieldTest, which does not split the output.
        if (c == ',')
            fields.emplace_back();
        else
            fields.back().push_back(c);
    }
    return fields;
}

// Each row of CSV output as column name -> field.
std::vector<std::map<std::string, std::string>> Rows(const std::string& csv)
{
    // Without cutting off the CR LF the last name would be "AppName\r\n", and a lookup of AppName
    // would fail.
    const std::vector<std::string> names = Fields(CsvHeader.substr(0, CsvHeader.size() - 2));
    std::vector<std::map<std::string, std::string>> rows;
    std::size_t start = 0;
    // Each step finds the next CR LF, takes the text before it as a row and goes on after it. Text
    // behind the last CR LF never becomes a row; start then stays short of the end, which the
    // check after the loop reports.
    for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::vector<std::string> fields = Fields(csv.substr(start, end - start));
        // A wrong number of fields fails the test but does not stop it, so the loop below is
        // bounded by both sizes and cannot read past the shorter list.
        EXPECT_EQ(fields.size(), names.size()) << csv.substr(start, end - start);
        rows.emplace_back();
        for (std::size_t i = 0; i < fields.size() && i < names.size(); ++i)
            rows.back()[names[i]] = fields[i];
    }
    EXPECT_EQ(start, csv.size()) << "every row ends with CR LF";
    return rows;
}

TEST(CsvFormat, HeaderHasTheColumnsInOrder)
{
    std::string out;
    AppendFormatHeader(OutputFormat::Csv, out);
    EXPECT_EQ(out, CsvHeader);
    // The other formats have no header line. Calling AppendFormatHeader for them must be harmless
    // and append nothing, so that a caller need not ask which format it has.
    for (OutputFormat other : {OutputFormat::Jsonl, OutputFormat::Timeline, OutputFormat::Bodyfile}) {
        std::string none;
        AppendFormatHeader(other, none);
        EXPECT_EQ(none, "");
    }
}

// A link with every part: each column from its source.
TEST(CsvFormat, EachColumnComesFromItsField)
{
    // The values differ where two sources could be mixed up. The changed time is Time4, which no
    // source column may show, and the link_info source has C:\y.exe while the id_list source has
    // C:\x.exe, so TargetIDAbsolutePath shows which one was taken. The MFT numbers stand in the
    // last item of the list. The text is JSON in raw strings, so its doubled backslashes are
    // single ones in the output.
    const std::string record =
        R"({"path":"/e/full.lnk","kind":"link","file_system":{"size":1,"mode":"0644","uid":0,"gid":0,"modified":)" +
        Time2 + R"(,"accessed":)" + Time3 + R"(,"changed":)" + Time4 + R"(,"born":)" + Time1 +
        R"(},"header":{"link_flags":{"value":155,"names":["IDLIST","LINKINFO","RELPATH","WORKINGDIR","UNICODE"]},)"
        R"("file_attributes":{"value":32,"names":["ARCHIVE"]},"creation_time":)" +
        Time1 + R"(,"access_time":)" + Time3 + R"(,"write_time":)" + Time2 +
        R"(,"file_size":330240},"target_id_list":{"size":50,"items":[{"kind":"root_folder"},)"
        R"({"kind":"file_entry","mft_entry":375,"mft_sequence":2}]},)"
        R"("link_info":{"volume":{"drive_type":{"value":3,"name":"DRIVE_FIXED"},"serial":11259375,"label":"DISK"},)"
        R"("local_base_path":"C:\\x.exe","network":{"net_name":"\\\\srv\\share"},"common_path_suffix":"x.exe"},)"
        R"("strings":{"relative_path":{"value":"..\\x.exe"},"working_directory":{"value":"C:\\"},)"
        R"("arguments":{"value":"/c y"}},"extra_data":[{"name":"TRACKER","signature":2684354563,"machine_id":"pc1",)"
        R"("mac_address":"00:13:77:d3:4a:59","mac_vendor":"Vendor Inc.","time":)" +
        Time4 + R"(},{"name":null,"signature":2684354713}],)"
        R"("target":{"path":"C:\\x.exe","arguments":"/c y","sources":[{"from":"link_info","path":"C:\\y.exe"},)"
        R"({"from":"id_list","path":"C:\\x.exe"}]},"findings":[{"code":"target-mismatch"},{"code":"remote-icon"}],)"
        R"("error":null})";
    const std::vector<std::map<std::string, std::string>> rows = Rows(Formatted(OutputFormat::Csv, record));
    // This must be ASSERT, because rows[0] is read below and would be out of range if no row came
    // back.
    ASSERT_EQ(rows.size(), 1u);
    // The columns are all listed, also the empty ones, so a value that strays into a jump list
    // column of a plain link is noticed. Times lose their T and Z but keep seven decimals. The
    // serial 11259375 is 0xABCDEF, padded to 00ABCDEF. Names in a list are joined with |, and an
    // extra block without a name is shown by its signature: 2684354713 is 0xA0000099.
    const std::map<std::string, std::string> expected = {
        {"SourceFile", "/e/full.lnk"},
        {"SourceCreated", "2015-12-04 19:46:21.7640604"},
        {"SourceModified", "2020-01-02 03:04:05.0000000"},
        {"SourceAccessed", "2021-06-07 08:09:10.0000000"},
        {"TargetCreated", "2015-12-04 19:46:21.7640604"},
        {"TargetModified", "2020-01-02 03:04:05.0000000"},
        {"TargetAccessed", "2021-06-07 08:09:10.0000000"},
        {"FileSize", "330240"},
        {"RelativePath", "..\\x.exe"},
        {"WorkingDirectory", "C:\\"},
        {"FileAttributes", "ARCHIVE"},
        {"HeaderFlags", "IDLIST|LINKINFO|RELPATH|WORKINGDIR|UNICODE"},
        {"DriveType", "DRIVE_FIXED"},
        {"VolumeSerialNumber", "00ABCDEF"},
        {"VolumeLabel", "DISK"},
        {"LocalPath", "C:\\x.exe"},
        {"NetworkPath", "\\\\srv\\share"},
        {"CommonPath", "x.exe"},
        {"Arguments", "/c y"},
        {"TargetIDAbsolutePath", "C:\\x.exe"},
        {"TargetMFTEntryNumber", "375"},
        {"TargetMFTSequenceNumber", "2"},
        {"MachineID", "pc1"},
        {"MachineMACAddress", "00:13:77:d3:4a:59"},
        {"MACVendor", "Vendor Inc."},
        {"TrackerCreatedOn", "2022-03-04 05:06:07.0000000"},
        {"ExtraBlocksPresent", "TRACKER|0xA0000099"},
        {"Findings", "target-mismatch|remote-icon"},
        {"Error", ""},
        {"Container", ""},
        {"EntryNumber", ""},
        {"LastUsed", ""},
        {"Pinned", ""},
        {"InteractionCount", ""},
        {"AppId", ""},
        {"AppName", ""},
    };
    EXPECT_EQ(rows[0], expected);
}

// One column of one record. Unlike the cases above, the expected text is the raw field and not the
// value that a CSV reader would get from it, so quoting itself can be tested.
struct CsvCase {
    std::string name;
    std::string record;
    std::string column;
    std::string expected;  // the field as written, quotes and all
};
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

class CsvFieldTest : public testing::TestWithParam<CsvCase> {};

TEST_P(CsvFieldTest, IsWrittenAsRfc4180Wants)
{
    const std::string csv = Formatted(OutputFormat::Csv, GetParam().record);
    std::string header = CsvHeader.substr(0, CsvHeader.size() - 2);
    const std::vector<std::string> names = Fields(header);
    // The position of the name in the header tells how many commas to skip in the row. A
    // misspelled column in a case ends at the assertion below and not in a wrong comparison.
    const auto column = std::find(names.begin(), names.end(), GetParam().column);
    ASSERT_NE(column, names.end());
    // The fields before the column are empty or plain in these records.
    std::size_t at = 0;
    for (auto name = names.begin(); name != column; ++name) {
        // Each pass moves just past the next comma, so after as many passes as there are columns
        // before the wanted one, at is the first character of its field. A quoted comma in an
        // earlier field would be counted too and put it in the wrong place.
        at = csv.find(',', at);
        ASSERT_NE(at, std::string::npos);
        ++at;
    }
    // Taking one character more than expected and wanting a comma there shows that the field ends
    // where it should. For an empty field the comparison is with the comma alone. The last column,
    // AppName, is followed by CR LF and so cannot be tested this way.
    EXPECT_EQ(csv.substr(at, GetParam().expected.size() + 1), GetParam().expected + ",") << csv;
    EXPECT_TRUE(csv.ends_with("\r\n"));
    // The first line feed has to be the last character of the output, so none can stand inside a
    // field, quoted or not.
    EXPECT_EQ(csv.find('\n'), csv.size() - 1) << "one physical line";
}

std::string ArgumentsRecord(const std::string& arguments)
{
    return R"({"path":"/e/a","header":{"creation_time":)" + NoTime + R"(},"strings":{"arguments":{"value":")" +
           arguments + R"("}},"target":{"path":"","arguments":""}})";
}

// The value a,"b" has to be quoted, and each quote in it doubled: "a,""b""". Control characters
// are replaced by plain text such as \x{0D}, so they need no quotes; the code has at least two
// digits and as many as the character needs, as in \x{202E}. The serial 3735928559 is 0xDEADBEEF.
// In MftOfTheLastItemOnly the first item has entry 5, but the last is a uri, so the column stays
// empty. The error column leaves out the section and the offset.
INSTANTIATE_TEST_SUITE_P(
    Formats, CsvFieldTest,
    testing::Values(
        CsvCase{"CommaAndQuoteAreQuoted", ArgumentsRecord(R"(a,\"b\")"), "Arguments", R"("a,""b""")"},
        // No line break or control character reaches the file: they show as \x{HH}.
        CsvCase{"ControlsAreMadeVisible", ArgumentsRecord(R"(1\r\n2\u001b3\u202e)"), "Arguments",
                R"(1\x{0D}\x{0A}2\x{1B}3\x{202E})"},
        CsvCase{"TextPastAsciiIsUtf8", ArgumentsRecord(R"(caf\u00e9)"), "Arguments", "caf\xC3\xA9"},
        CsvCase{"ZeroTimeIsEmpty", ArgumentsRecord(""), "TargetCreated", ""},
        CsvCase{"SerialIsEightUpperCaseDigits",
                R"({"path":"/e/a","header":null,"link_info":{"volume":{"serial":3735928559}},"target":{}})",
                "VolumeSerialNumber", "DEADBEEF"},
        CsvCase{"DriveTypeWithoutNameIsItsNumber",
                R"({"path":"/e/a","header":null,"link_info":{"volume":{"drive_type":{"value":9,"name":null}}},)"
                R"("target":{}})",
                "DriveType", "9"},
        // The MFT reference is the target's: the last item, when it is a file entry.
        CsvCase{"MftOfTheLastItemOnly",
                R"({"path":"/e/a","header":null,"target_id_list":{"items":[{"kind":"file_entry","mft_entry":5},)"
                R"({"kind":"uri"}]},"target":{}})",
                "TargetMFTEntryNumber", ""},
        CsvCase{"ErrorIsResultAndMessage",
                R"({"path":"/e/a","header":null,"target":{},"error":{"result":"0x80070026",)"
                R"("message":"Reached the end of the file.","section":"link_info","offset":100}})",
                "Error", "0x80070026 Reached the end of the file."}),
    testsupport::CaseName());

// A jump list: one row per embedded link, the entry around it filling the
// jump list's columns, the file's own times and the AppID from the record.
TEST(CsvFormat, AJumpListGivesARowPerEmbeddedLink)
{
    // The same link is put into the record twice, under an entry and under a stream that has no
    // entry. What differs between the two rows can then only come from what surrounds the link.
    const std::string link = R"({"header":{"creation_time":)" + Time3 +
                             R"(},"target":{"path":"D:\\doc.txt","arguments":""},"findings":[{"code":"stomping"}]})";
    // There are three places for a link but only two links: entry 7 has a null one and must give
    // no row. The file has a finding of its own, entry-without-stream, which must not appear in
    // the rows of the links.
    const std::string record =
        R"({"path":"/j/x.automaticDestinations-ms","kind":"automatic_destinations",)"
        R"("app_id":{"value":"5f7b5f1e01b83767","name":"Windows Explorer"},"file_system":{"modified":)" +
        Time2 + R"(},"dest_list":{"entries":[{"entry_number":31,"stream":"1f","pinned":0,"interaction_count":4,)"
                R"("last_used":)" +
        Time4 + R"(,"link":)" + link + R"(},{"entry_number":7,"stream":null,"link":null}]},)"
                R"("streams_without_entry":[{"stream":"b","link":)" +
        link + R"(}],"findings":[{"code":"entry-without-stream"}],"error":null})";
    const std::vector<std::map<std::string, std::string>> rows = Rows(Formatted(OutputFormat::Csv, record));
    // The fatal check protects rows[0] and rows[1] below.
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_EQ(row.at("SourceFile"), "/j/x.automaticDestinations-ms");
        EXPECT_EQ(row.at("Container"), "/j/x.automaticDestinations-ms");
        EXPECT_EQ(row.at("SourceModified"), "2020-01-02 03:04:05.0000000");
        EXPECT_EQ(row.at("TargetCreated"), "2021-06-07 08:09:10.0000000");
        // The link has a target path but no list of sources, and the column stays empty: it is
        // filled from the id_list source and not from the target's path.
        EXPECT_EQ(row.at("TargetIDAbsolutePath"), "");
        EXPECT_EQ(row.at("Findings"), "stomping");
        EXPECT_EQ(row.at("AppId"), "5f7b5f1e01b83767");
        EXPECT_EQ(row.at("AppName"), "Windows Explorer");
    }
    // The entries of dest_list come before the streams without an entry, so the first row belongs
    // to entry 31.
    EXPECT_EQ(rows[0].at("EntryNumber"), "31");
    EXPECT_EQ(rows[0].at("LastUsed"), "2022-03-04 05:06:07.0000000");
    // A pinned value of 0 is a value and is written as such; an empty field would mean that there
    // is none.
    EXPECT_EQ(rows[0].at("Pinned"), "0");
    EXPECT_EQ(rows[0].at("InteractionCount"), "4");
    // A stream without an entry: its number is its name's.
    EXPECT_EQ(rows[1].at("EntryNumber"), "11");
    // The last use is kept in the entry, and this stream has none, so the field is empty and does
    // not repeat the time of the row before.
    EXPECT_EQ(rows[1].at("LastUsed"), "");
}

// A jump list that holds no link still has its row, with its error.
TEST(CsvFormat, AJumpListWithoutLinksHasARowOfItsOwn)
{
    // With dest_list null there is no link to make a row from. The row then stands for the file
    // itself, so that a jump list that could not be read still appears in the output with the
    // reason.
    const std::vector<std::map<std::string, std::string>> rows =
        Rows(Formatted(OutputFormat::Csv, R"({"path":"/j/z.automaticDestinations-ms","kind":"automatic_destinations",)"
                                          R"("dest_list":null,"findings":[],"error":{"result":"0x8007000D",)"
                                          R"("message":"The data is invalid."}})"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("SourceFile"), "/j/z.automaticDestinations-ms");
    EXPECT_EQ(rows[0].at("Error"), "0x8007000D The data is invalid.");
    // Container names the file that an embedded link was found in. This row is about the file and
    // not about a link in it, so the field is empty although the record is a jump list.
    EXPECT_EQ(rows[0].at("Container"), "");
}

TEST(RecordFormats, JsonLinesAreTheRecordAsItIs)
{
    // The unknown key and the spaces around its colon would not survive a reader that writes the
    // record anew, so they show that the text is copied unchanged and only a line end is added.
    const std::string record = R"({"path":"/e/a","weird" : [1,2]})";
    EXPECT_EQ(Formatted(OutputFormat::Jsonl, record), record + "\n");
    // The string starts with text in it to show that a refused record leaves the output as it was.
    // The first record below is valid JSON but not an object, the second breaks off after a key.
    std::string out = "kept";
    EXPECT_FALSE(AppendFormattedRecord(OutputFormat::Csv, "[1]", out));
    EXPECT_FALSE(AppendFormattedRecord(OutputFormat::Timeline, "{\"path\":", out));
    EXPECT_EQ(out, "kept");
}

// An argument list and what must be read from it. No value in firstPath means that the reading
// must fail, and the format of such a case is then not looked at.
struct OptionsCase {
    std::string name;
    std::vector<std::u16string> args;
    std::optional<unsigned int> firstPath;
    OutputFormat format;
};
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class InspectOptionsTest : public testing::TestWithParam<OptionsCase> {};

TEST_P(InspectOptionsTest, ReadsTheOptionsBeforeThePaths)
{
    // The parameter is const, but ReadInspectOptions takes pointers to writable text, so the
    // arguments are copied. The pointers lead into these copies, which must therefore stay alive
    // and unchanged until the call is done.
    std::vector<std::u16string> args = GetParam().args;
    std::vector<WCHAR*> pointers;
    for (std::u16string& arg : args)
        pointers.push_back(arg.data());
    InspectOptions options;
    EXPECT_EQ(ReadInspectOptions(static_cast<unsigned int>(args.size()), pointers.data(), options),
              GetParam().firstPath.has_value());
    // After a refusal only the return value is tested; what options then holds is left open.
    if (GetParam().firstPath) {
        EXPECT_EQ(options.firstPath, *GetParam().firstPath);
        EXPECT_EQ(options.format, GetParam().format);
    }
}

// Indexes count from the first argument, with no program name before it. OptionsOnly gives 2, the
// number of arguments, which means that no path follows. A lone - is a path and ends the options,
// so the --format after it is not read and the format stays Jsonl. After -- even --format is a
// path: the index is 3, just past the dashes. Values are compared with their case, so CSV is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Inspect, InspectOptionsTest,
    testing::Values(OptionsCase{"NoOptions", {u"a.lnk"}, 0, OutputFormat::Jsonl},
                    OptionsCase{"Format", {u"--format", u"csv", u"a.lnk"}, 2, OutputFormat::Csv},
                    OptionsCase{"LastFormatHolds",
                                {u"--format", u"csv", u"--format", u"bodyfile", u"a"},
                                4,
                                OutputFormat::Bodyfile},
                    OptionsCase{"DashDashEnds", {u"--format", u"timeline", u"--", u"--format"}, 3, OutputFormat::Timeline},
                    OptionsCase{"StandardInputIsAPath", {u"-", u"--format", u"csv"}, 0, OutputFormat::Jsonl},
                    OptionsCase{"OptionsOnly", {u"--format", u"jsonl"}, 2, OutputFormat::Jsonl},
                    OptionsCase{"UnknownValue", {u"--format", u"CSV", u"a"}, std::nullopt, OutputFormat::Jsonl},
                    OptionsCase{"MissingValue", {u"--format"}, std::nullopt, OutputFormat::Jsonl},
                    OptionsCase{"UnknownOption", {u"--colour", u"a"}, std::nullopt, OutputFormat::Jsonl},
                    OptionsCase{"SingleDashOption", {u"-f", u"a"}, std::nullopt, OutputFormat::Jsonl}),
    testsupport::CaseName());

}  // namespace
