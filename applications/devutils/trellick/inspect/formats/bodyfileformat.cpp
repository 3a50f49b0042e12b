// --format bodyfile: The Sleuth Kit's bodyfile 3.x, which mactime reads:
// MD5|name|inode|mode|UID|GID|size|atime|mtime|ctime|crtime, in Unix seconds.
#include <charconv>

#include "recordformatlines.h"
#include "text/digits.h"
#include "text/unicode.h"
#include "visibletext.h"

using namespace recordfields;

namespace {

struct BodyLine {
    std::string name;
    std::string mode = "0";
    std::string uid = "0";
    std::string gid = "0";
    std::string size = "0";
    std::int64_t atime = 0, mtime = 0, ctime = 0, crtime = 0;
};

// A name with the field separator, the escape character and every character
// that would not show (line breaks, controls, direction controls) written as
// %HH of each of its UTF-8 bytes, as mactime reads them back.
void AppendName(std::string& out, std::string_view name)
{
    for (std::size_t at = 0; at < name.size();) {
        char32_t codePoint;
        const std::size_t used = DecodeUtf8(name.data() + at, name.size() - at, codePoint);
        if (codePoint == U'|' || codePoint == U'%' || IsInvisibleCharacter(codePoint)) {
            char bytes[4];
            const int count = EncodeUtf8(codePoint, bytes);
            for (int byte = 0; byte < count; ++byte) {
                const auto value = static_cast<unsigned char>(bytes[byte]);
                out += '%';
                out += UpperHexDigits[value >> 4];
                out += UpperHexDigits[value & 0xF];
            }
        } else {
            out.append(name.data() + at, used);
        }
        at += used;
    }
}

// A line with no time at all tells a timeline nothing, and is left out.
void AppendLine(std::string& out, const BodyLine& line)
{
    if (line.atime == 0 && line.mtime == 0 && line.ctime == 0 && line.crtime == 0)
        return;
    out += "0|";
    AppendName(out, line.name);
    out += "|0|" + line.mode + '|' + line.uid + '|' + line.gid + '|' + line.size + '|' + std::to_string(line.atime) +
           '|' + std::to_string(line.mtime) + '|' + std::to_string(line.ctime) + '|' + std::to_string(line.crtime) +
           '\n';
}

// An octal permission text ("0644") as ls shows it after the type of a
// regular file: "r/rrw-r--r--"; "0" when it is no octal number.
std::string ModeText(std::string_view octal)
{
    unsigned mode;
    const auto [end, error] = std::from_chars(octal.data(), octal.data() + octal.size(), mode, 8);
    if (octal.empty() || error != std::errc() || end != octal.data() + octal.size())
        return "0";
    std::string text = "r/r---------";
    static constexpr char Letters[] = "rwx";
    for (int bit = 0; bit < 9; ++bit)
        if (mode & (0400u >> bit))
            text[static_cast<std::size_t>(3 + bit)] = Letters[bit % 3];
    // setuid, setgid and sticky show in the execute places, as ls shows them.
    static constexpr struct {
        unsigned bit;
        std::size_t place;
        char withExecute, without;
    } Specials[] = {{04000, 5, 's', 'S'}, {02000, 8, 's', 'S'}, {01000, 11, 't', 'T'}};
    for (const auto& special : Specials)
        if (mode & special.bit)
            text[special.place] = text[special.place] == 'x' ? special.withExecute : special.without;
    return text;
}

// Where an embedded link or an entry stands in its jump list: the entry's
// stream name (the entry number in hexadecimal), else its entry number so
// written, else its JSON pointer.
std::string EntryName(const Value& entry, const Place& place)
{
    if (const std::string_view stream = Text(Member(&entry, "stream")); !stream.empty())
        return std::string(stream);
    if (const Value* number = Member(&entry, "entry_number"); number && number->IsUint64()) {
        char digits[17];
        const auto end = std::to_chars(digits, digits + sizeof digits, number->GetUint64(), 16).ptr;
        return std::string(digits, end);
    }
    return place.Pointer();
}

// The target's times from a link's header, under "<name> -> <target path> <arguments>".
void AppendTargetLine(std::string& out, const Value& link, const std::string& name)
{
    const Value* header = Member(&link, "header");
    if (!header)
        return;
    BodyLine line;
    line.name = name + " ->";
    if (const std::string target = TargetText(link); !target.empty())
        line.name += ' ' + target;
    line.size = ScalarText(Member(header, "file_size"));
    line.atime = UnixSeconds(Member(header, "access_time"));
    line.mtime = UnixSeconds(Member(header, "write_time"));
    line.crtime = UnixSeconds(Member(header, "creation_time"));
    AppendLine(out, line);
}

// The file's own times, as the file system keeps them.
void AppendFileLine(std::string& out, const Value& record, const std::string& path)
{
    const Value* fileSystem = Member(&record, "file_system");
    if (!fileSystem)
        return;
    BodyLine line;
    line.name = path;
    line.mode = ModeText(Text(Member(fileSystem, "mode")));
    line.uid = ScalarText(Member(fileSystem, "uid"));
    line.gid = ScalarText(Member(fileSystem, "gid"));
    line.size = ScalarText(Member(fileSystem, "size"));
    line.atime = UnixSeconds(Member(fileSystem, "accessed"));
    line.mtime = UnixSeconds(Member(fileSystem, "modified"));
    line.ctime = UnixSeconds(Member(fileSystem, "changed"));
    line.crtime = UnixSeconds(Member(fileSystem, "born"));
    AppendLine(out, line);
}

}  // namespace

void AppendBodyfileLines(const Value& record, std::string& out)
{
    const std::string path(Text(Member(&record, "path")));
    AppendFileLine(out, record, path);
    ForEachObject(record, [&](const Place& place, const Value& value) {
        if (place.steps.empty()) {
            if (IsLinkRecord(value))
                AppendTargetLine(out, value, path);
        } else if (place.EndsWith("dest_list/entries/*")) {
            BodyLine line;
            line.name = path + '#' + EntryName(value, place);
            line.mtime = UnixSeconds(Member(&value, "last_used"));
            AppendLine(out, line);
        } else if (IsLinkRecord(value) && place.steps.back().key == "link") {
            const Place entry{{place.steps.begin(), place.steps.end() - 1}};
            AppendTargetLine(out, value, path + '#' + EntryName(*place.steps.back().container, entry));
        }
    });
}
