/*
 * Turns a file's name and status into fields of its record. PathText and WritePathBytes apply the
 * same test for a malformed UTF-8 sequence, so the hex bytes are written just when PathText had to
 * escape something. Values that are missing are written as null, which keeps the keys the same
 * from record to record.
 */
#include "inspectfilefields.h"

#include "linkformat/boundedbytes.h"
#include "linkformat/timefields.h"
#include "text/digits.h"
#include "text/unicode.h"

using namespace linkformat;

namespace {

bool IsUtf8(const std::string& text)
{
    // Moves on by what the decoder used, one sequence at a time; an empty text passes as UTF-8.
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint;
        const std::size_t used = DecodeUtf8(text.data() + at, text.size() - at, codePoint);
        // U+FFFD stands for a malformed sequence, unless the text spells it.
        if (codePoint == ReplacementCharacter && !(used == 3 && text.compare(at, 3, "\xEF\xBF\xBD") == 0))
            return false;
        at += used;
    }
    return true;
}

// The permission bits as chmod takes them: four octal digits.
std::string ModeText(unsigned int permissions)
{
    std::string text(4, '0');
    // Fills the digits from the right, three bits each: octal 644 gives 4, 4, 6 and then 0, so
    // "0644". Bits above the lowest twelve are dropped.
    for (std::size_t digit = 4; digit-- > 0; permissions >>= 3)
        text[digit] = static_cast<char>('0' + (permissions & 7));
    return text;
}

}  // namespace

// The path's bytes as text: UTF-8 decoded, any other byte as the four
// characters \xHH.
std::u16string PathText(const std::string& path)
{
    std::u16string text;
    // Enough for well-formed text, which never needs more UTF-16 units than it has bytes; escapes
    // take four units a byte and may make the string grow.
    text.reserve(path.size());
    for (std::size_t at = 0; at < path.size();) {
        if (static_cast<unsigned char>(path[at]) < 0x80) {
            text.push_back(static_cast<char16_t>(path[at++]));
            continue;
        }
        char32_t codePoint;
        const std::size_t used = DecodeUtf8(path.data() + at, path.size() - at, codePoint);
        if (codePoint == ReplacementCharacter && !(used == 3 && path.compare(at, 3, "\xEF\xBF\xBD") == 0)) {
            // Each byte of the malformed sequence gets its own escape, so none is lost: a stray
            // byte 0xE9 becomes \xe9.
            for (std::size_t byte = at; byte < at + used; ++byte) {
                const auto value = static_cast<unsigned char>(path[byte]);
                text += u"\\x";
                text.push_back(static_cast<char16_t>(LowerHexDigits[value >> 4]));
                text.push_back(static_cast<char16_t>(LowerHexDigits[value & 0xF]));
            }
        } else {
            // Two units are the most that one code point takes, as a surrogate pair above U+FFFF.
            WCHAR units[2];
            text.append(units, static_cast<std::size_t>(EncodeUtf16(codePoint, units)));
        }
        at += used;
    }
    return text;
}

void WritePathBytes(FieldSink& sink, const std::string& path)
{
    if (IsUtf8(path)) {
        sink.Key("path_bytes");
        sink.Null();
        return;
    }
    KeyHex(sink, "path_bytes", linkformat::BoundedBytes(reinterpret_cast<const BYTE*>(path.data()), path.size()));
}

void WriteFileSystem(FieldSink& sink, const std::optional<HostFileStatus>& status)
{
    sink.Key("file_system");
    if (!status) {
        sink.Null();
        return;
    }
    sink.BeginObject();
    KeyUnsigned(sink, "size", status->size);
    sink.Key("mode");
    sink.Ascii(ModeText(status->permissions));
    KeyUnsigned(sink, "uid", status->uid);
    KeyUnsigned(sink, "gid", status->gid);
    KeyFileTime(sink, "modified", status->modified);
    KeyFileTime(sink, "accessed", status->accessed);
    KeyFileTime(sink, "changed", status->changed);
    // Not every file system keeps a time of birth, so this one alone among the times may be null.
    if (status->born) {
        KeyFileTime(sink, "born", *status->born);
    } else {
        sink.Key("born");
        sink.Null();
    }
    sink.EndObject();
}
