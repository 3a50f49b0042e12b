// The field sink that Inspect writes: JSON on standard output, one record a
// line, through RapidJSON's streaming writer. Every character of file text past
// ASCII is written as a \u escape, so no control or direction character from a
// file reaches a terminal, and every line is valid UTF-8 whatever the file held.
#pragma once

#include <string>

#include "fieldsink.h"

#include <rapidjson/writer.h>

// RapidJSON's output stream: a buffer written to standard output when it is
// full and at the end of each record, so that a record of any size needs no
// more memory than the buffer.
class StandardOutputJson {
public:
    using Ch = char;
    void Append(std::string_view text)
    {
        buffer_.append(text);
        if (buffer_.size() >= Capacity)
            Flush();
    }
    void Put(char c)
    {
        buffer_.push_back(c);
        if (buffer_.size() >= Capacity)
            Flush();
    }
    void Flush();

private:
    static constexpr std::size_t Capacity = 64 * 1024;
    std::string buffer_;
};

// RapidJSON's writer puts characters through this, found by argument lookup.
inline void PutUnsafe(StandardOutputJson& stream, char c) { stream.Put(c); }

class JsonSink final : public FieldSink {
public:
    JsonSink();
    // Starts a record; EndRecord ends its line and writes it out.
    void BeginRecord();
    void EndRecord();

    void Key(std::string_view name) override;
    void Null() override;
    void Bool(bool value) override;
    void Unsigned(ULONGLONG value) override;
    void Signed(LONGLONG value) override;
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

    StandardOutputJson output_;
    rapidjson::Writer<StandardOutputJson, rapidjson::UTF8<>, rapidjson::ASCII<>> writer_;
    std::string escaped_;  // reused for each piece of a text
};
