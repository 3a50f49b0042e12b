/*
 * Maps a format's name to its value and turns one record's JSON text into output lines. JSON Lines
 * pass through unparsed; for the other formats the text is parsed into a document that lives for
 * one call, and the chosen writer appends what it reads from it.
 */
#include "recordformats.h"

#include "recordformatlines.h"

std::optional<OutputFormat> OutputFormatNamed(std::u16string_view name)
{
    struct Named {
        std::u16string_view name;
        OutputFormat format;
    };
    static constexpr Named Formats[] = {{u"jsonl", OutputFormat::Jsonl},
                                        {u"timeline", OutputFormat::Timeline},
                                        {u"bodyfile", OutputFormat::Bodyfile},
                                        {u"csv", OutputFormat::Csv}};
    for (const Named& named : Formats)
        if (named.name == name)
            return named.format;
    return std::nullopt;
}

void AppendFormatHeader(OutputFormat format, std::string& out)
{
    if (format == OutputFormat::Csv)
        AppendCsvHeader(out);
}

bool AppendFormattedRecord(OutputFormat format, std::string_view recordJson, std::string& out)
{
    // No parsing happens here, so true says nothing about whether the text is valid JSON.
    if (format == OutputFormat::Jsonl) {
        out += recordJson;
        out += '\n';
        return true;
    }
    rapidjson::Document record;
    // The iterative parser keeps deeply nested text from using up the call stack during parsing.
    record.Parse<rapidjson::kParseIterativeFlag>(recordJson.data(), recordJson.size());
    if (record.HasParseError() || !record.IsObject())
        return false;
    if (format == OutputFormat::Timeline)
        AppendTimelineEvents(record, out);
    else if (format == OutputFormat::Bodyfile)
        AppendBodyfileLines(record, out);
    else
        AppendCsvRows(record, out);
    return true;
}
