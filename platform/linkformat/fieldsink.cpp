/*
 * Converts bounded bytes to text and writes keyed values to a sink. The text readers stop at a
 * terminator, a limit or the end of the bytes, whichever comes first, so unterminated input is
 * fine. The Key helpers each send a key followed at once by its value, and decoders build their
 * output from these pairs.
 */
#include "linkformat/fieldsink.h"

#include "platform/windows1252.h"

// Converts each byte, zeros included; callers with terminated text use AnsiTextAt.
std::u16string AnsiText(const BoundedBytes& bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    for (SIZE_T at = 0; at < bytes.size(); ++at)
        text.push_back(Windows1252ToUnicode(bytes.data()[at]));
    return text;
}

// Finds the end first and then converts only that part: the bytes 41 42 00 43 give "AB".
std::u16string AnsiTextAt(const BoundedBytes& bytes, SIZE_T offset, SIZE_T maxChars)
{
    const BoundedBytes rest = bytes.From(offset);
    SIZE_T end = 0;
    while (end < rest.size() && end < maxChars && rest.data()[end] != 0)
        ++end;
    BoundedBytes text;
    rest.Part(0, end, text);
    return AnsiText(text);
}

// The limit is tested before the read, so no unit past it is touched. An odd last byte is dropped,
// as it makes no full unit. Surrogates are copied without checking that they pair up.
std::u16string Utf16TextAt(const BoundedBytes& bytes, SIZE_T offset, SIZE_T maxChars)
{
    std::u16string text;
    WORD unit;
    for (SIZE_T at = offset; text.size() < maxChars && bytes.U16(at, unit) && unit != 0; at += 2)
        text.push_back(unit);
    return text;
}

// The limit counts bytes, so the text has up to twice as many characters. The high half of a byte
// comes first: 0x3F gives "3f".
std::string HexText(const BoundedBytes& bytes, SIZE_T limit)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    const SIZE_T shown = bytes.size() < limit ? bytes.size() : limit;
    text.reserve(shown * 2);
    for (SIZE_T at = 0; at < shown; ++at) {
        text.push_back(Digits[bytes.data()[at] >> 4]);
        text.push_back(Digits[bytes.data()[at] & 0xF]);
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

// Keeps the key in the output even without a text, with null as its value.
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

void KeyHex(FieldSink& sink, std::string_view key, const BoundedBytes& bytes)
{
    sink.Key(key);
    sink.Ascii(HexText(bytes));
}

// Nests the number with its name, so a value that has no name is not lost.
void KeyValueName(FieldSink& sink, std::string_view key, ULONGLONG value, const char* name)
{
    sink.Key(key);
    sink.BeginObject();
    KeyUnsigned(sink, "value", value);
    KeyAsciiOrNull(sink, "name", name);
    sink.EndObject();
}
