// The field sink that Inspect writes: a record as one line of JSON, appended
// straight to the record's text, keys and runs of plain ASCII whole. Every
// character of file text past ASCII is written as a \u escape, so no control
// or direction character from a file reaches a terminal, and every line is
// valid UTF-8 whatever the file held.
#pragma once

#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "fieldsink.h"

class JsonSink final : public FieldSink {
public:
    // Starts a record; EndRecord ends its line. Record() is its text, which
    // the caller may change or take until the next BeginRecord.
    void BeginRecord();
    void EndRecord();
    std::string& Record()
    {
        if (writing_) {
            record_.resize(used_);
            writing_ = false;
        }
        return record_;
    }

    void Key(std::string_view name) override;
    void Null() override;
    void Bool(bool value) override;
    void Unsigned(ULONGLONG value) override;
    void Signed(LONGLONG value) override;
    void Real(float value) override;
    void Text(std::u16string_view text) override;
    void Text(const linkformat::TextAt& text, std::size_t maxChars) override;
    void Ascii(std::string_view text) override;
    void Guid(const GUID& value) override;
    void BeginObject() override;
    void EndObject() override;
    void BeginArray() override;
    void EndArray() override;

private:
    // The comma before a value that follows another in its array (after a
    // key, the key wrote it).
    void BeforeValue();
    // Room for `count` more characters at the end of the record, which the caller fills.
    char* Extend(std::size_t count)
    {
        if (record_.size() - used_ < count)
            Grow(count);
        char* at = record_.data() + used_;
        used_ += count;
        return at;
    }
    void Grow(std::size_t count);
    void Put(char c) { *Extend(1) = c; }
    void Put(std::string_view text) { CopyText(text, Extend(text.size())); }
    // Short text (keys, numbers, names) is copied by fixed-size moves, two
    // that overlap when its length is not theirs, rather than by a call.
    static void CopyText(std::string_view text, char* to)
    {
        const char* from = text.data();
        const std::size_t size = text.size();
        if (size >= 8 && size <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size >= 4 && size < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else {
            std::memcpy(to, from, size);
        }
    }
    // A number's digits, formatted where they go.
    template <typename Number>
    void PutNumber(Number value)
    {
        constexpr std::size_t MostDigits = 20;
        char* at = Extend(MostDigits);
        used_ -= MostDigits - static_cast<std::size_t>(std::to_chars(at, at + MostDigits, value).ptr - at);
    }
    void PutBackslashed(char c)
    {
        char* at = Extend(2);
        at[0] = '\\';
        at[1] = c;
    }
    // File text escaped onto the record, without its quotes.
    void AppendEscaped(std::u16string_view text);

    // While written, the record's text is the first `used_` characters: the
    // string is kept larger, so that appending to it seldom allocates and
    // never fills. Record() makes it the text itself.
    std::string record_;
    std::size_t used_ = 0;
    bool writing_ = true;
    // What was written last: a value (a comma goes before the next key or
    // value), a key (its value follows without one), or neither (the record,
    // an object or an array has just begun).
    bool afterValue_ = false;
    bool afterKey_ = false;
    std::u16string piece_;  // reused for each piece of a text decoded from a file
};
