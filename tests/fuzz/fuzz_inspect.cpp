// Inspects a file made from the input: the record must be written without a
// fault, and must be one line of valid JSON in ASCII, whatever the bytes.
#include <rapidjson/document.h>

#include <cstdlib>
#include <string>

#include "inspectrecord.h"
#include "platform/ole32.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OleInitialize(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InspectedFile file;
    file.path = "fuzz.lnk";
    file.bytes.assign(data, data + size);
    file.size = size;
    JsonSink sink;
    WriteInspectRecord(sink, file);
    const std::string& record = sink.Record();
    // One line, ending with its line break, of ASCII.
    if (record.empty() || record.back() != '\n' || record.find('\n') != record.size() - 1)
        std::abort();
    for (char c : record.substr(0, record.size() - 1))
        if (c < 0x20 || c >= 0x7F)
            std::abort();
    rapidjson::Document document;
    document.Parse(record.c_str(), record.size() - 1);
    if (document.HasParseError() || !document.IsObject())
        std::abort();
    return 0;
}
