#include "jsonsink.h"

#include <algorithm>

#include "platform/ole32.h"
#include "text/digits.h"
#include "text/unicode.h"

JsonSink::JsonSink() : writer_(output_) {}

void JsonSink::BeginRecord()
{
    output_.Text().clear();
    writer_.Reset(output_);
}

void JsonSink::EndRecord() { output_.Put('\n'); }

void JsonSink::Key(std::string_view name) { writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size())); }
void JsonSink::Null() { writer_.Null(); }
void JsonSink::Bool(bool value) { writer_.Bool(value); }
void JsonSink::Unsigned(ULONGLONG value) { writer_.Uint64(value); }
void JsonSink::Signed(LONGLONG value) { writer_.Int64(value); }

// Text from a file as a JSON string of ASCII: quote, backslash, the C0
// controls and DEL, and every character past ASCII escaped (a character past
// U+FFFF as its surrogate pair), a lone surrogate as U+FFFD. RapidJSON escapes
// only what JSON must, which would let DEL through.
void JsonSink::BeginText() { writer_.RawValue("\"", 1, rapidjson::kStringType); }

void JsonSink::AddText(std::u16string_view text)
{
    escaped_.clear();
    auto escape = [&](char16_t unit) {
        const char sequence[] = {'\\', 'u', LowerHexDigits[unit >> 12], LowerHexDigits[unit >> 8 & 0xF],
                                 LowerHexDigits[unit >> 4 & 0xF], LowerHexDigits[unit & 0xF]};
        escaped_.append(sequence, sizeof sequence);
    };
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint;
        const std::size_t units = DecodeUtf16(text.data() + at, text.size() - at, codePoint);
        if (units == 2) {
            escape(text[at]);
            escape(text[at + 1]);
        } else if (codePoint == u'"' || codePoint == u'\\') {
            escaped_.push_back('\\');
            escaped_.push_back(static_cast<char>(codePoint));
        } else if (codePoint < 0x20 || codePoint >= 0x7F) {
            escape(static_cast<char16_t>(codePoint));
        } else {
            escaped_.push_back(static_cast<char>(codePoint));
        }
        at += units;
    }
    output_.Append(escaped_);
}

void JsonSink::EndText() { output_.Put('"'); }

void JsonSink::Text(std::u16string_view text)
{
    BeginText();
    AddText(text);
    EndText();
}

// Decoded a piece at a time; a piece never ends between the two halves of a
// surrogate pair.
void JsonSink::Text(const linkformat::TextAt& text, std::size_t maxChars)
{
    // Narrow text is decoded whole, in the record's code page.
    if (text.encoding == linkformat::TextEncoding::Ansi) {
        Text(text.UpTo(maxChars, CodePage()));
        return;
    }
    constexpr std::size_t PieceUnits = 16 * 1024;
    BeginText();
    std::u16string piece;
    for (std::size_t index = 0; index < maxChars; ++index) {
        const std::optional<char16_t> unit = text.Unit(index);
        if (!unit || *unit == 0)
            break;
        piece.push_back(*unit);
        if (piece.size() >= PieceUnits && !IsHighSurrogate(*unit)) {
            AddText(piece);
            piece.clear();
        }
    }
    AddText(piece);
    EndText();
}

// The program's names and formatted values are printable ASCII. Should one
// hold DEL, a control or a byte past ASCII, which RapidJSON would pass through
// raw, it is read as UTF-8 and written as file text is.
void JsonSink::Ascii(std::string_view text)
{
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) {
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return;
    }
    std::u16string wide;
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint;
        at += DecodeUtf8(text.data() + at, text.size() - at, codePoint);
        WCHAR units[2];
        wide.append(units, static_cast<std::size_t>(EncodeUtf16(codePoint, units)));
    }
    Text(wide);
}

void JsonSink::Guid(const GUID& value)
{
    WCHAR text[39];
    StringFromGUID2(value, text, 39);
    Text(text);
}

void JsonSink::BeginObject() { writer_.StartObject(); }
void JsonSink::EndObject() { writer_.EndObject(); }
void JsonSink::BeginArray() { writer_.StartArray(); }
void JsonSink::EndArray() { writer_.EndArray(); }
