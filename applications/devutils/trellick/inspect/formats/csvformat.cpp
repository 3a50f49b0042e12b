// --format csv: RFC 4180, one row per link (an embedded link of a jump list
// too), with the columns that other link tools' CSV files have, then ours.
#include <charconv>

#include "recordformatlines.h"
#include "visibletext.h"

using namespace recordfields;

namespace {

// What a row is made from: the file's record, the link (the record itself,
// an embedded link, or none for a file that holds no link), and the jump
// list's entry that holds an embedded link.
struct RowSource {
    const Value& record;
    const Value* link;
    const Value* entry;
};

// yyyy-MM-dd HH:mm:ss.fffffff in UTC, from the time's ISO 8601 text.
std::string CsvTime(const Value* time)
{
    const std::optional<UtcTime> utc = ReadUtcTime(time);
    if (!utc)
        return {};
    std::string text(utc->utc);
    if (text.size() > 10 && text[10] == 'T')
        text[10] = ' ';
    if (text.ends_with('Z'))
        text.pop_back();
    return text;
}

const Value* Header(const RowSource& row, std::string_view key) { return Members(row.link, {"header", key}); }
const Value* Volume(const RowSource& row, std::string_view key)
{
    return Members(row.link, {"link_info", "volume", key});
}
std::string StringValue(const RowSource& row, std::string_view key)
{
    return ScalarText(Members(row.link, {"strings", key, "value"}));
}

// The first block of the link named `name`.
const Value* Block(const RowSource& row, std::string_view name)
{
    const Value* blocks = Member(row.link, "extra_data");
    if (!blocks || !blocks->IsArray())
        return nullptr;
    for (const Value& block : blocks->GetArray())
        if (Text(Member(&block, "name")) == name)
            return &block;
    return nullptr;
}

// The target's last shell item, when it is a file entry.
const Value* TargetFileEntry(const RowSource& row)
{
    const Value* items = Members(row.link, {"target_id_list", "items"});
    if (!items || !items->IsArray() || items->Empty())
        return nullptr;
    const Value& last = (*items)[items->Size() - 1];
    return Text(Member(&last, "kind")) == "file_entry" ? &last : nullptr;
}

std::string IdListPath(const RowSource& row)
{
    const Value* sources = Members(row.link, {"target", "sources"});
    if (!sources || !sources->IsArray())
        return {};
    for (const Value& source : sources->GetArray())
        if (Text(Member(&source, "from")) == "id_list")
            return std::string(Text(Member(&source, "path")));
    return {};
}

std::string SerialText(const Value* serial)
{
    if (!serial || !serial->IsUint())
        return {};
    char digits[9];
    const auto end = std::to_chars(digits, digits + sizeof digits, serial->GetUint(), 16).ptr;
    std::string text(static_cast<std::size_t>(8 - (end - digits)), '0');
    text.append(digits, end);
    for (char& c : text)
        if (c >= 'a' && c <= 'f')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The blocks' names, or the signature of a block without one, joined by |.
std::string BlockNames(const RowSource& row)
{
    const Value* blocks = Member(row.link, "extra_data");
    std::string names;
    if (!blocks || !blocks->IsArray())
        return names;
    for (const Value& block : blocks->GetArray()) {
        if (!names.empty())
            names += '|';
        if (const std::string_view name = Text(Member(&block, "name")); !name.empty())
            names += name;
        else
            names.append("0x").append(SerialText(Member(&block, "signature")));
    }
    return names;
}

// "<result> <message>", as the program's own error lines give them.
std::string ErrorText(const RowSource& row)
{
    const Value* error = Member(row.link ? row.link : &row.record, "error");
    if (!error)
        return {};
    return std::string(Text(Member(error, "result"))) + ' ' + std::string(Text(Member(error, "message")));
}

// An embedded link's entry number: the entry's, else its stream's name read
// as the hexadecimal number that it is.
std::string EntryNumber(const RowSource& row)
{
    if (const Value* number = Member(row.entry, "entry_number"))
        return ScalarText(number);
    const std::string_view stream = Text(Member(row.entry, "stream"));
    unsigned long long number;
    const auto [end, error] = std::from_chars(stream.data(), stream.data() + stream.size(), number, 16);
    return stream.empty() || error != std::errc() || end != stream.data() + stream.size() ? std::string()
                                                                                          : std::to_string(number);
}

struct Column {
    std::string_view name;
    std::string (*value)(const RowSource&);
};

constexpr Column Columns[] = {
    {"SourceFile", [](const RowSource& row) { return std::string(Text(Member(&row.record, "path"))); }},
    {"SourceCreated", [](const RowSource& row) { return CsvTime(Members(&row.record, {"file_system", "born"})); }},
    {"SourceModified", [](const RowSource& row) { return CsvTime(Members(&row.record, {"file_system", "modified"})); }},
    {"SourceAccessed", [](const RowSource& row) { return CsvTime(Members(&row.record, {"file_system", "accessed"})); }},
    {"TargetCreated", [](const RowSource& row) { return CsvTime(Header(row, "creation_time")); }},
    {"TargetModified", [](const RowSource& row) { return CsvTime(Header(row, "write_time")); }},
    {"TargetAccessed", [](const RowSource& row) { return CsvTime(Header(row, "access_time")); }},
    {"FileSize", [](const RowSource& row) { return ScalarText(Header(row, "file_size")); }},
    {"RelativePath", [](const RowSource& row) { return StringValue(row, "relative_path"); }},
    {"WorkingDirectory", [](const RowSource& row) { return StringValue(row, "working_directory"); }},
    {"FileAttributes", [](const RowSource& row) { return Joined(Member(Header(row, "file_attributes"), "names"), "|"); }},
    {"HeaderFlags", [](const RowSource& row) { return Joined(Member(Header(row, "link_flags"), "names"), "|"); }},
    {"DriveType",
     [](const RowSource& row) {
         const Value* type = Volume(row, "drive_type");
         const std::string name = ScalarText(Member(type, "name"));
         return name.empty() ? ScalarText(Member(type, "value")) : name;
     }},
    {"VolumeSerialNumber", [](const RowSource& row) { return SerialText(Volume(row, "serial")); }},
    {"VolumeLabel", [](const RowSource& row) { return ScalarText(Volume(row, "label")); }},
    {"LocalPath", [](const RowSource& row) { return ScalarText(Members(row.link, {"link_info", "local_base_path"})); }},
    {"NetworkPath",
     [](const RowSource& row) { return ScalarText(Members(row.link, {"link_info", "network", "net_name"})); }},
    {"CommonPath",
     [](const RowSource& row) { return ScalarText(Members(row.link, {"link_info", "common_path_suffix"})); }},
    {"Arguments", [](const RowSource& row) { return StringValue(row, "arguments"); }},
    {"TargetIDAbsolutePath", IdListPath},
    {"TargetMFTEntryNumber", [](const RowSource& row) { return ScalarText(Member(TargetFileEntry(row), "mft_entry")); }},
    {"TargetMFTSequenceNumber",
     [](const RowSource& row) { return ScalarText(Member(TargetFileEntry(row), "mft_sequence")); }},
    {"MachineID", [](const RowSource& row) { return ScalarText(Member(Block(row, "TRACKER"), "machine_id")); }},
    {"MachineMACAddress", [](const RowSource& row) { return ScalarText(Member(Block(row, "TRACKER"), "mac_address")); }},
    {"MACVendor", [](const RowSource& row) { return ScalarText(Member(Block(row, "TRACKER"), "mac_vendor")); }},
    {"TrackerCreatedOn", [](const RowSource& row) { return CsvTime(Member(Block(row, "TRACKER"), "time")); }},
    {"ExtraBlocksPresent", BlockNames},
    {"Findings",
     [](const RowSource& row) {
         const Value* findings = Member(row.link ? row.link : &row.record, "findings");
         std::string codes;
         if (findings && findings->IsArray())
             for (const Value& finding : findings->GetArray()) {
                 if (!codes.empty())
                     codes += '|';
                 codes += ScalarText(Member(&finding, "code"));
             }
         return codes;
     }},
    {"Error", ErrorText},
    {"Container",
     [](const RowSource& row) {
         return row.link && row.link != &row.record ? std::string(Text(Member(&row.record, "path"))) : std::string();
     }},
    {"EntryNumber", EntryNumber},
    {"LastUsed", [](const RowSource& row) { return CsvTime(Member(row.entry, "last_used")); }},
    {"Pinned", [](const RowSource& row) { return ScalarText(Member(row.entry, "pinned")); }},
    {"InteractionCount", [](const RowSource& row) { return ScalarText(Member(row.entry, "interaction_count")); }},
    {"AppId", [](const RowSource& row) { return ScalarText(Members(&row.record, {"app_id", "value"})); }},
    {"AppName", [](const RowSource& row) { return ScalarText(Members(&row.record, {"app_id", "name"})); }},
};

// A field as RFC 4180 wants it: quoted when it holds a quote or a comma,
// the quotes doubled. Text is made visible first, so no line break or
// control character is left to quote.
void AppendField(std::string& out, const std::string& value)
{
    const std::string visible = VisibleUtf8(value);
    if (visible.find_first_of("\",") == std::string::npos) {
        out += visible;
        return;
    }
    out += '"';
    for (char c : visible) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// One line of the columns' fields, each from `field(column)`.
template <class Field>
void AppendLine(std::string& out, Field&& field)
{
    for (const Column& column : Columns) {
        if (&column != Columns)
            out += ',';
        field(column);
    }
    out += "\r\n";
}

void AppendRow(std::string& out, const RowSource& row)
{
    AppendLine(out, [&](const Column& column) { AppendField(out, column.value(row)); });
}

}  // namespace

void AppendCsvHeader(std::string& out)
{
    AppendLine(out, [&](const Column& column) { out += column.name; });
}

// A link file's record is a row; so is each link that a record embeds (the
// entry around it filling the jump list's columns). A record that is neither
// and embeds none (a jump list without links) still gets a row of its own.
void AppendCsvRows(const Value& record, std::string& out)
{
    const std::string_view kind = Text(Member(&record, "kind"));
    const bool isLink = kind.empty() || kind == "link";
    if (isLink)
        AppendRow(out, {record, &record, nullptr});
    bool embedsLinks = false;
    ForEachObject(record, [&](const Place& place, const Value& value) {
        if (place.steps.empty() || !IsLinkRecord(value))
            return;
        const Step& step = place.steps.back();
        AppendRow(out, {record, &value, step.key == "link" ? step.container : nullptr});
        embedsLinks = true;
    });
    if (!isLink && !embedsLinks)
        AppendRow(out, {record, nullptr, nullptr});
}
