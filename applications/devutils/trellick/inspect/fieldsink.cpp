/*
 * Builds the recurring field shapes from the sink's primitive calls. Each Key... function writes
 * one key and then exactly one value, so a missing value is written as null and never left out
 * after its key. FileTime writes a value alone, for a place where the key is already written or
 * none is needed. The only state is in the sink.
 */
#include "fieldsink.h"

#include <charconv>
#include <iterator>
#include <string>

#include "linkformat/timefields.h"
#include "text/digits.h"

using namespace linkformat;

// Each byte gives two digits, high half first, so 0x4F becomes "4f". The text does not show that
// it was cut at the limit; a caller that must tell writes the size beside it, as WriteData does.
std::string HexText(const linkformat::BoundedBytes& bytes, SIZE_T limit)
{
    std::string text;
    const SIZE_T shown = bytes.size() < limit ? bytes.size() : limit;
    text.reserve(shown * 2);
    for (SIZE_T at = 0; at < shown; ++at) {
        text.push_back(LowerHexDigits[bytes.data()[at] >> 4]);
        text.push_back(LowerHexDigits[bytes.data()[at] & 0xF]);
    }
    return text;
}

void KeyUnsigned(FieldSink& sink, std::string_view key, ULONGLONG value)
{
    sink.Key(key);
    sink.Unsigned(value);
}

void KeySigned(FieldSink& sink, std::string_view key, LONGLONG value)
{
    sink.Key(key);
    sink.Signed(value);
}

namespace {

template <typename Integer>
void WriteDecimalText(FieldSink& sink, std::string_view key, Integer value)
{
    // The longest values, 18446744073709551615 and -9223372036854775808, take 20 characters, so
    // the conversion cannot run out of room. std::to_chars writes no NUL, hence the end pointer
    // below.
    char digits[24];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), value);
    sink.Key(key);
    sink.Ascii({digits, end.ptr});
}

}  // namespace

void KeyDecimal(FieldSink& sink, std::string_view key, ULONGLONG value) { WriteDecimalText(sink, key, value); }

// With only these two overloads, an argument of another integer type, such as int or DWORD, is
// ambiguous and needs a cast.
void KeyDecimal(FieldSink& sink, std::string_view key, LONGLONG value) { WriteDecimalText(sink, key, value); }

void KeyBool(FieldSink& sink, std::string_view key, bool value)
{
    sink.Key(key);
    sink.Bool(value);
}

void KeyText(FieldSink& sink, std::string_view key, std::u16string_view text)
{
    sink.Key(key);
    sink.Text(text);
}

void KeyText(FieldSink& sink, std::string_view key, const TextAt& text, std::size_t maxChars)
{
    sink.Key(key);
    sink.Text(text, maxChars);
}

void KeyTextOrNull(FieldSink& sink, std::string_view key, const std::optional<std::u16string>& text)
{
    sink.Key(key);
    // An empty string that is present is written as empty text, distinct from null.
    if (text)
        sink.Text(*text);
    else
        sink.Null();
}

void KeyAsciiOrNull(FieldSink& sink, std::string_view key, const char* text)
{
    sink.Key(key);
    if (text)
        sink.Ascii(text);
    else
        sink.Null();
}

void KeyGuid(FieldSink& sink, std::string_view key, const GUID& value)
{
    sink.Key(key);
    sink.Guid(value);
}

void KeyHex(FieldSink& sink, std::string_view key, const linkformat::BoundedBytes& bytes)
{
    sink.Key(key);
    sink.Ascii(HexText(bytes));
}

void KeyValueName(FieldSink& sink, std::string_view key, ULONGLONG value, const char* name)
{
    sink.Key(key);
    sink.BeginObject();
    KeyUnsigned(sink, "value", value);
    KeyAsciiOrNull(sink, "name", name);
    sink.EndObject();
}

void KeyFileTime(FieldSink& sink, std::string_view key, ULONGLONG ticks)
{
    sink.Key(key);
    FileTime(sink, ticks);
}

void FileTime(FieldSink& sink, ULONGLONG ticks)
{
    sink.BeginObject();
    sink.Key("utc");
    // Ticks that have no text form give a null "utc", but the raw count is still written below, so
    // the value is not lost.
    if (const std::optional<TimeText> text = FileTimeUtcText(ticks))
        sink.Ascii(text->View());
    else
        sink.Null();
    KeyDecimal(sink, "filetime", ticks);
    sink.EndObject();
}

void KeyDosDateTime(FieldSink& sink, std::string_view key, const DosDateTime& value)
{
    sink.Key(key);
    const std::optional<TimeText> text = DosDateTimeText(value.date, value.time);
    // The key is already out, so a value must follow. Unlike FileTime, the whole value becomes
    // null and the raw date and time are not shown.
    if (!text) {
        sink.Null();
        return;
    }
    sink.BeginObject();
    sink.Key("local");
    sink.Ascii(text->View());
    sink.EndObject();
}
