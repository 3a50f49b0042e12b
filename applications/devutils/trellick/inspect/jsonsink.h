// The field sink that Inspect writes: a record as one line of JSON, through
// RapidJSON's streaming writer. Every character of file text past
// ASCII is written as a \u escape, so no control or direction character from a
// file reaches a terminal, and every line is valid UTF-8 whatever the file held.
#pragma once

#include <string>
#include <string_view>

#include "fieldsink.h"

#include <rapidjson/writer.h>

// RapidJSON's output stream: the text of one record.
class RecordBuffer {
public:
    using Ch = char;
    void Append(std::string_view text) { text_.append(text); }
    void Put(char c) { text_.push_back(c); }
    void Flush() {}
    std::string& Text() { return text_; }

private:
    std::string text_;
};

// RapidJSON's writer puts characters through this, found by argument lookup.
inline void PutUnsafe(RecordBuffer& stream, char c) { stream.Put(c); }

class JsonSink final : public FieldSink {
public:
    JsonSink();
    // Starts a record; EndRecord ends its line. Record() is its text, which
    // the caller may take.
    void BeginRecord();
    void EndRecord();
    std::string& Record() { return output_.Text(); }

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
    // A text is written in pieces: its opening quote through the writer, then
    // its escaped characters and the closing quote straight to the output.
    void BeginText();
    void AddText(std::u16string_view text);
    void EndText();

    RecordBuffer output_;
    rapidjson::Writer<RecordBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> writer_;
    std::string escaped_;  // reused for each piece of a text
};
