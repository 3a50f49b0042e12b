#include "jsonsink.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/ole32.h"
#include "text/digits.h"
#include "text/unicode.h"

void JsonSink::BeginRecord()
{
    used_ = 0;
    writing_ = true;
    afterValue_ = false;
    afterKey_ = false;
}

void JsonSink::EndRecord() { Put('\n'); }

// The text doubles from a small size: in a buffer that held a record before,
// it grows within its room, and what it fills ahead is never more than the
// record itself.
void JsonSink::Grow(std::size_t count)
{
    constexpr std::size_t FirstSize = 1024;
    record_.resize(std::max({FirstSize, 2 * record_.size(), used_ + count}));
}

void JsonSink::BeforeValue()
{
    if (afterKey_)
        afterKey_ = false;
    else if (afterValue_)
        Put(',');
    afterValue_ = true;
}

// Keys are the program's snake_case names: no character of theirs needs an escape.
void JsonSink::Key(std::string_view name)
{
    const bool comma = afterValue_;
    afterKey_ = true;
    char* at = Extend(name.size() + 3 + comma);
    if (comma)
        *at++ = ',';
    *at++ = '"';
    CopyText(name, at);
    at += name.size();
    at[0] = '"';
    at[1] = ':';
}

void JsonSink::Null()
{
    BeforeValue();
    Put("null");
}

void JsonSink::Bool(bool value)
{
    BeforeValue();
    Put(value ? std::string_view("true") : std::string_view("false"));
}

void JsonSink::Unsigned(ULONGLONG value)
{
    BeforeValue();
    PutNumber(value);
}

void JsonSink::Signed(LONGLONG value)
{
    BeforeValue();
    PutNumber(value);
}

void JsonSink::Real(float value)
{
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    BeforeValue();
    char text[32];
    Put(std::string_view(text, std::to_chars(text, text + sizeof text, value).ptr));
}

// Text from a file as a JSON string of ASCII: quote, backslash, the C0
// controls and DEL, and every character past ASCII escaped (a character past
// U+FFFF as its surrogate pair), a lone surrogate as U+FFFD. Runs of the
// other characters are appended whole.
void JsonSink::AppendEscaped(std::u16string_view text)
{
    auto plain = [](char16_t unit) { return unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\'; };
    auto escape = [&](char16_t unit) {
        const char sequence[] = {'\\', 'u', LowerHexDigits[unit >> 12], LowerHexDigits[unit >> 8 & 0xF],
                                 LowerHexDigits[unit >> 4 & 0xF], LowerHexDigits[unit & 0xF]};
        Put(std::string_view(sequence, sizeof sequence));
    };
    for (std::size_t at = 0; at < text.size();) {
        // The run of plain units is copied as it is found, into room for all
        // that is left; the room it does not take is given back.
        const std::size_t left = text.size() - at;
        char* out = Extend(left);
        const char16_t* in = text.data() + at;
        std::size_t copied = 0;
        for (; copied < left && plain(in[copied]); ++copied)
            out[copied] = static_cast<char>(in[copied]);
        used_ -= left - copied;
        at += copied;
        if (at == text.size())
            break;
        char32_t codePoint;
        const std::size_t units = DecodeUtf16(text.data() + at, text.size() - at, codePoint);
        if (units == 2) {
            escape(text[at]);
            escape(text[at + 1]);
        } else if (codePoint == u'"' || codePoint == u'\\') {
            PutBackslashed(static_cast<char>(codePoint));
        } else {
            escape(static_cast<char16_t>(codePoint));
        }
        at += units;
    }
}

void JsonSink::Text(std::u16string_view text)
{
    BeforeValue();
    Put('"');
    AppendEscaped(text);
    Put('"');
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
    BeforeValue();
    Put('"');
    for (std::size_t index = 0; index < maxChars;) {
        const std::size_t wanted = std::min(maxChars - index, PieceUnits);
        const bool ended = !text.DecodePiece(index, wanted, piece_);
        if (!ended && IsHighSurrogate(piece_.back()) && index + piece_.size() < maxChars) {
            // The low half comes with the next piece.
            piece_.pop_back();
        }
        AppendEscaped(piece_);
        index += piece_.size();
        if (ended || piece_.empty())
            break;
    }
    Put('"');
}

// The program's names and formatted values are printable ASCII, and a quote
// or backslash is escaped. Should one hold DEL, a control or a byte past
// ASCII, it is read as UTF-8 and written as file text is.
void JsonSink::Ascii(std::string_view text)
{
    BeforeValue();
    const std::size_t start = used_;
    char* out = Extend(text.size() + 2);
    *out++ = '"';
    bool plain = true;
    for (std::size_t at = 0; plain && at < text.size(); ++at) {
        const char c = text[at];
        plain = c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
        out[at] = c;
    }
    if (plain) {
        out[text.size()] = '"';
        return;
    }
    // Written again, escaped.
    used_ = start;
    Put('"');
    AppendEscaped(Utf16FromUtf8(text));
    Put('"');
}

void JsonSink::Guid(const GUID& value)
{
    WCHAR text[39];
    StringFromGUID2(value, text, 39);
    Text(std::u16string_view(text, 38));
}

void JsonSink::BeginObject()
{
    BeforeValue();
    Put('{');
    afterValue_ = false;
}

void JsonSink::EndObject()
{
    Put('}');
    afterValue_ = true;
}

void JsonSink::BeginArray()
{
    BeforeValue();
    Put('[');
    afterValue_ = false;
}

void JsonSink::EndArray()
{
    Put(']');
    afterValue_ = true;
}
