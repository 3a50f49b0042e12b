// Inspect against the independent reader lnkinfo, field by field, over every
// link of the corpus: the header's times, attributes, size and icon index,
// the volume, the paths, the strings, the shell items' names (long and
// localized), times and MFT references, the tracker's fields and the environment targets. lnkinfo
// reads the show command and hot key two bytes off, so those are not compared.

#include <map>

#include "inspectlinks.h"

namespace {

using namespace inspecttest;

// The "name: value" lines of lnkinfo's top-level sections, and those of each
// shell item of the target's item ID list.
struct LnkinfoReading {
    // Holds the one-tab lines of every section in one flat map. A name that turns up in two
    // sections keeps its first value, because emplace leaves an existing key alone.
    std::map<std::string, std::string> fields;
    // One map per "Shell item: " line, in printed order. The test pairs them by index with the
    // record's /target_id_list/items.
    std::vector<std::map<std::string, std::string>> items;
};

LnkinfoReading ReadByLnkinfo(const fs::path& file)
{
    testsupport::RunResult run = testsupport::Run({testsupport::LnkinfoProgram(), file.string()});
    LnkinfoReading reading;
    bool inTargetList = false;
    std::size_t start = 0;
    // Only text ended by a line feed counts as a line; a last piece without one is not read.
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = run.out.substr(start, end - start);
        // A line that does not start with a tab is a section heading, so any other heading ends
        // the target list. Blank lines leave the state as it is.
        if (!line.empty() && line[0] != '\t')
            inTargetList = line == "Link target identifier:";
        // The item's map must exist before its two-tab lines arrive, since they go into
        // items.back().
        if (inTargetList && line.starts_with("\tShell item: "))
            reading.items.emplace_back();
        // The first ": " splits name from value, so a value may hold further ones, as "MFT entry:
        // 5, sequence: 2" does.
        const std::size_t colon = line.find(": ");
        if (line.size() < 2 || line[0] != '\t' || colon == std::string::npos)
            continue;
        // Two leading tabs mark a line of a shell item, one tab a line of the section itself.
        const bool itemLine = line[1] == '\t';
        // The name ends at the first tab or colon after the leading tabs, which drops the tabs
        // that align the values: "\tFile size\t\t: 12 bytes" gives "File size". The colon found
        // above lies past the leading tabs, so the search always finds an end.
        std::string name = line.substr(itemLine ? 2 : 1, line.find_first_of("\t:", itemLine ? 2 : 1) - (itemLine ? 2 : 1));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        // Two-tab lines outside the target list, or before its first item, are dropped.
        if (!itemLine)
            reading.fields.emplace(name, line.substr(colon + 2));
        else if (inTargetList && !reading.items.empty())
            reading.items.back().emplace(name, line.substr(colon + 2));
    }
    return reading;
}

// Decodes a JSON string, escapes included. Other text, such as null, a number or "<absent>", comes
// back unchanged, so callers can still test for it afterwards.
std::string Unquoted(const std::string& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    return document.IsString() ? document.GetString() : json;
}

// A time object as lnkinfo prints it: "Oct 10, 2006 19:35:39.362168200 UTC", "Not set (0)".
std::string LnkinfoTime(const std::string& record, const std::string& pointer)
{
    // The fixed columns used below are year 0-3, month 5-6, day 8-9 and time from 11 on.
    const std::string utc = Unquoted(At(record, pointer + "/utc"));
    if (utc == "null")
        return "Not set (0)";
    static const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Sixteen characters from column 11 are the time with seven decimals, "19:35:39.3621682"; the
    // added "00" makes the nine decimals that lnkinfo prints. Month "10" becomes index 9, "Oct".
    return std::string(Months[std::stoi(utc.substr(5, 2)) - 1]) + " " + utc.substr(8, 2) + ", " + utc.substr(0, 4) +
           " " + utc.substr(11, 16) + "00 UTC";
}

// Turns decimal text into 0x and at least eight lower-case digits: "32" gives "0x00000020".
// std::stoul throws on text such as "null", so the caller must first know that the number is
// there.
std::string Hex32(const std::string& number)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", std::stoul(number));
    return text;
}

// An MS-DOS time object as lnkinfo prints it: "Jan 29, 2016 14:05:08", "Not set (0)".
std::string LnkinfoDosTime(const std::string& record, const std::string& pointer)
{
    // Unlike the times of the header, an unset MS-DOS time shows as a missing "local" member, not
    // as null.
    const std::string local = Unquoted(At(record, pointer + "/local"));
    if (local == "<absent>")
        return "Not set (0)";
    static const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Eight characters from column 11 are hours, minutes and seconds; this form has neither a
    // fraction nor a zone.
    return std::string(Months[std::stoi(local.substr(5, 2)) - 1]) + " " + local.substr(8, 2) + ", " +
           local.substr(0, 4) + " " + local.substr(11, 8);
}

// A braced upper-case GUID as lnkinfo prints it: lower case, without braces.
std::string LnkinfoGuid(const std::string& json)
{
    std::string guid = Unquoted(json);
    // A braced GUID has 36 characters and two braces. Anything else, such as "null", passes
    // through and shows up as a difference.
    if (guid.size() != 38)
        return guid;
    guid = guid.substr(1, 36);
    // std::tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : guid)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return guid;
}

// Inspects the whole corpus in one run but starts lnkinfo once per link. Differences are gathered
// and reported together at the end, so one bad field does not hide the others.
TEST(CorpusInspect, AgreesWithLnkinfoFieldByField)
{
    REQUIRE_CORPUS();
    REQUIRE_LNKINFO();
    // Keyed by the record's path, which must be spelled just as CorpusFiles spells it for the
    // lookup below to succeed.
    std::map<std::string, std::string> records;
    for (const std::string& line : Inspect({testsupport::CorpusDir().string()}).lines)
        records[Unquoted(At(line, "/path"))] = line;

    std::vector<std::string> differences;
    std::size_t compared = 0;
    for (const fs::path& file : testsupport::CorpusFiles()) {
        auto found = records.find(file.string());
        if (found == records.end() || testsupport::IsDamaged(file))
            continue;
        const std::string& record = found->second;
        const LnkinfoReading reading = ReadByLnkinfo(file);
        const std::map<std::string, std::string>& theirs = reading.fields;
        auto compareIn = [&](const std::map<std::string, std::string>& in, const std::string& field,
                             const std::string& ours) {
            auto their = in.find(field);
            const std::string value = their == in.end() ? "<none>" : their->second;
            ++compared;
            if (value != ours)
                differences.push_back(file.filename().string() + ": " + field + ": ours \"" + ours + "\", lnkinfo \"" +
                                      value + "\"");
        };
        auto compare = [&](const std::string& field, const std::string& ours) { compareIn(theirs, field, ours); };
        // A part that the record does not have is one that lnkinfo does not print.
        auto compareIfTheyHave = [&](const std::string& field, const std::string& ours) {
            const bool none = ours == "null" || ours == "<absent>";
            if (theirs.count(field) || (!none && !ours.empty()))
                compare(field, none ? "<none>" : ours);
        };
        compare("Creation time", LnkinfoTime(record, "/header/creation_time"));
        compare("Modification time", LnkinfoTime(record, "/header/write_time"));
        compare("Access time", LnkinfoTime(record, "/header/access_time"));
        compare("File size", At(record, "/header/file_size") + " bytes");
        compare("Icon index", At(record, "/header/icon_index"));
        compare("File attribute flags", Hex32(At(record, "/header/file_attributes/value")));
        // Without this check Hex32 would throw on the missing serial number.
        if (At(record, "/link_info/volume") != "null" && At(record, "/link_info/volume") != "<absent>") {
            const std::string type = At(record, "/link_info/volume/drive_type/value");
            const auto their = theirs.find("Drive type");
            const std::string value = their == theirs.end() ? "" : their->second;
            // Only the number in parentheses is really compared. The words before it are taken
            // from lnkinfo's own value: with type 3, "Fixed (5)" becomes the expected "Fixed (3)"
            // and differs.
            compare("Drive type", value.substr(0, value.rfind('(')) + "(" + type + ")");
            compare("Drive serial number", Hex32(At(record, "/link_info/volume/serial")));
            compareIfTheyHave("Volume label", Unquoted(At(record, "/link_info/volume/label")));
        }
        const std::string path = Unquoted(At(record, "/link_info/path"));
        // The path is expected under "Network path" only if there is a network part and no local
        // base path; with both, it is compared as "Local path".
        if (At(record, "/link_info/network") != "null" && At(record, "/link_info/network") != "<absent>" &&
            At(record, "/link_info/local_base_path") == "null")
            compare("Network path", path);
        else
            compareIfTheyHave("Local path", path);
        static const std::pair<const char*, const char*> Strings[] = {
            {"Description", "description"}, {"Relative path", "relative_path"},
            {"Working directory", "working_directory"}, {"Command line arguments", "arguments"}};
        for (const auto& [field, key] : Strings)
            compareIfTheyHave(field, Unquoted(At(record, std::string("/strings/") + key + "/value")));
        // lnkinfo gives the icon environment block's location in place of the string's.
        std::string icon = Unquoted(At(record, "/strings/icon_location/value"));
        // At gives "<absent>" past the last block, which ends the loop. The name is compared as
        // raw JSON, so its quotes belong to the text.
        for (int index = 0; At(record, "/extra_data/" + std::to_string(index)) != "<absent>"; ++index)
            if (At(record, "/extra_data/" + std::to_string(index) + "/name") == "\"SZ_ICON\"")
                icon = Unquoted(At(record, "/extra_data/" + std::to_string(index) + "/unicode"));
        compareIfTheyHave("Icon location", icon);
        // The shell items: names, times and MFT references (lnkinfo leaves out an MFT reference of 0).
        for (std::size_t index = 0; index < reading.items.size(); ++index) {
            const std::string item = "/target_id_list/items/" + std::to_string(index);
            const std::map<std::string, std::string>& their = reading.items[index];
            const std::string kind = Unquoted(At(record, item + "/kind"));
            if (kind == "file_entry") {
                compareIn(their, "Name", Unquoted(At(record, item + "/short_name")));
                const std::string longName = Unquoted(At(record, item + "/long_name"));
                compareIn(their, "Long name", longName == "null" ? "<none>" : longName);
                const std::string localizedName = Unquoted(At(record, item + "/localized_name"));
                compareIn(their, "Localized name", localizedName == "null" ? "<none>" : localizedName);
                compareIn(their, "Modification time", LnkinfoDosTime(record, item + "/modified"));
                // Compared only where lnkinfo prints it, unlike the modification time, which is
                // expected for each file entry.
                if (their.count("Creation time"))
                    compareIn(their, "Creation time", LnkinfoDosTime(record, item + "/created"));
                const std::string entry = At(record, item + "/mft_entry");
                if (entry != "null" && entry != "0")
                    compareIn(their, "NTFS file reference",
                              "MFT entry: " + entry + ", sequence: " + At(record, item + "/mft_sequence"));
            } else if (kind == "volume") {
                compareIn(their, "Volume name", Unquoted(At(record, item + "/name")));
            } else if (kind == "root_folder") {
                compareIn(their, "Shell folder identifier", LnkinfoGuid(At(record, item + "/clsid")));
            }
        }
        for (int index = 0; At(record, "/extra_data/" + std::to_string(index)) != "<absent>"; ++index) {
            const std::string block = "/extra_data/" + std::to_string(index);
            const std::string name = At(record, block + "/name");
            if (name == "\"TRACKER\"") {
                compare("Machine identifier", Unquoted(At(record, block + "/machine_id")));
                compare("Droid volume identifier", LnkinfoGuid(At(record, block + "/droid_volume_id")));
                compare("Droid file identifier", LnkinfoGuid(At(record, block + "/droid_file_id")));
                compare("Birth droid volume identifier", LnkinfoGuid(At(record, block + "/birth_droid_volume_id")));
                compare("Birth droid file identifier", LnkinfoGuid(At(record, block + "/birth_droid_file_id")));
            } else if (name == "\"SZ_LINK\"") {
                // The ANSI text stands in only when the Unicode one is empty.
                const std::string unicode = Unquoted(At(record, block + "/unicode"));
                compare("Environment variables location", unicode.empty() ? Unquoted(At(record, block + "/ansi")) : unicode);
            }
        }
    }
    // With no record matched, the list of differences would be empty too and the test would pass
    // without having checked anything; this floor prevents that.
    EXPECT_GT(compared, 10000u);
    std::string listed;
    for (const std::string& difference : differences)
        listed += difference + "\n";
    EXPECT_TRUE(differences.empty()) << differences.size() << " fields differ:\n" << listed;
}

}  // namespace
