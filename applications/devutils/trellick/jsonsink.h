// The field sink that Inspect writes: JSON on standard output, one record a
// line, through RapidJSON's streaming writer. Every character of file text past
// ASCII is written as a \u escape, so no control or direction character from a
// file reaches a terminal, and every line is valid UTF-8 whatever the file held.
#pragma once

#include <string>
#include <string_view>

#include "linkformat/fieldsink.h"

#include <rapidjson/writer.h>

// Takes each whole record, in place of standard output.
class RecordReceiver {
public:
    // The record's JSON text, without its line break.
    virtual void Record(std::string_view json) = 0;

protected:
    ~RecordReceiver() = default;
};

// RapidJSON's output stream: a buffer written to standard output when it is
// full and at the end of each record, so that a record of any size needs no
// more memory than the buffer; or, for a receiver, the whole record.
class StandardOutputJson {
public:
    using Ch = char;
    explicit StandardOutputJson(RecordReceiver* receiver) : receiver_(receiver) {}
    void Put(char c)
    {
        buffer_.push_back(c);
        if (buffer_.size() >= Capacity)
            Flush();
    }
    // Writes out what the buffer holds; nothing when records go to a receiver.
    void Flush();
    // Ends the record: writes it out, or hands it to the receiver.
    void EndRecord();

private:
    static constexpr std::size_t Capacity = 64 * 1024;
    RecordReceiver* receiver_;
    std::string buffer_;
};

// RapidJSON's writer puts characters through this, found by argument lookup.
inline void PutUnsafe(StandardOutputJson& stream, char c) { stream.Put(c); }

class JsonSink final : public linkformat::FieldSink {
public:
    // Records go to standard output, or whole to `receiver` when there is one.
    explicit JsonSink(RecordReceiver* receiver = nullptr);
    // Starts a record; EndRecord ends its line and writes it out (or hands it
    // to the receiver).
    void BeginRecord();
    void EndRecord();

    void Key(std::string_view name) override;
    void Null() override;
    void Bool(bool value) override;
    void Unsigned(ULONGLONG value) override;
    void Signed(LONGLONG value) override;
    void Text(std::u16string_view text) override;
    void Ascii(std::string_view text) override;
    void Guid(const GUID& value) override;
    void BeginObject() override;
    void EndObject() override;
    void BeginArray() override;
    void EndArray() override;

private:
    StandardOutputJson output_;
    rapidjson::Writer<StandardOutputJson, rapidjson::UTF8<>, rapidjson::ASCII<>> writer_;
    std::string escaped_;  // reused for each text
};
