// Where Inspect's field writers name the fields that linkformat's views read:
// every field is handed over by name, in file order, to a sink that writes it
// as it likes (JsonSink writes JSON). Keys are snake_case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "linkformat/boundedbytes.h"
#include "linkformat/idlist.h"
#include "linkformat/text.h"

class FieldSink {
public:
    virtual ~FieldSink() = default;
    // The code page of the narrow text of the record being written.
    void SetCodePage(UINT codePage) { codePage_ = codePage; }
    UINT CodePage() const { return codePage_; }
    virtual void Key(std::string_view name) = 0;
    virtual void Null() = 0;
    virtual void Bool(bool value) = 0;
    virtual void Unsigned(ULONGLONG value) = 0;
    virtual void Signed(LONGLONG value) = 0;
    // A single-precision number from the file: its shortest exact decimal
    // form; null for a NaN or an infinity, which JSON cannot write.
    virtual void Real(float value) = 0;
    // Text from the file, as UTF-16 (narrow text decoded from the record's code page first).
    virtual void Text(std::u16string_view text) = 0;
    // Text from the file where it lies, up to its NUL, `maxChars` characters or
    // the end of its bytes: a sink may write it without holding it decoded.
    virtual void Text(const linkformat::TextAt& text, std::size_t maxChars)
    {
        Text(text.UpTo(maxChars, codePage_));
    }
    // Text the writer makes itself: names and formatted values, all ASCII.
    virtual void Ascii(std::string_view text) = 0;
    virtual void Guid(const GUID& value) = 0;
    virtual void BeginObject() = 0;
    virtual void EndObject() = 0;
    virtual void BeginArray() = 0;
    virtual void EndArray() = 0;

private:
    UINT codePage_ = linkformat::AnsiCodePage;
};

// The most bytes a writer shows as hexadecimal data.
inline constexpr SIZE_T MaxShownDataBytes = 4096;

// Lower-case hexadecimal of at most `limit` bytes.
std::string HexText(const linkformat::BoundedBytes& bytes, SIZE_T limit = MaxShownDataBytes);

// Small writers for the shapes that recur: a keyed value, and `{value, name}`.
void KeyUnsigned(FieldSink& sink, std::string_view key, ULONGLONG value);
void KeySigned(FieldSink& sink, std::string_view key, LONGLONG value);
// A 64-bit quantity as a decimal string, which JSON readers that hold numbers
// as doubles (jq 1.6, JavaScript) keep exact.
void KeyDecimal(FieldSink& sink, std::string_view key, ULONGLONG value);
void KeyDecimal(FieldSink& sink, std::string_view key, LONGLONG value);
void KeyBool(FieldSink& sink, std::string_view key, bool value);
void KeyText(FieldSink& sink, std::string_view key, std::u16string_view text);
void KeyText(FieldSink& sink, std::string_view key, const linkformat::TextAt& text, std::size_t maxChars);
void KeyTextOrNull(FieldSink& sink, std::string_view key, const std::optional<std::u16string>& text);
void KeyAsciiOrNull(FieldSink& sink, std::string_view key, const char* text);
void KeyGuid(FieldSink& sink, std::string_view key, const GUID& value);
void KeyHex(FieldSink& sink, std::string_view key, const linkformat::BoundedBytes& bytes);
void KeyValueName(FieldSink& sink, std::string_view key, ULONGLONG value, const char* name);
// {"utc": ..., "filetime": "<decimal ticks>"}
void FileTime(FieldSink& sink, ULONGLONG ticks);
void KeyFileTime(FieldSink& sink, std::string_view key, ULONGLONG ticks);
// {"local": ...}, or null
void KeyDosDateTime(FieldSink& sink, std::string_view key, const linkformat::DosDateTime& value);
