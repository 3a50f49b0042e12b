// What every Inspect record must be, whatever the bytes it was made from: one
// line, ending with its line break, of ASCII, holding one valid JSON object.
#pragma once

#include <rapidjson/document.h>

#include <cstdlib>
#include <string>

inline void CheckRecordLine(const std::string& record)
{
    if (record.empty() || record.back() != '\n' || record.find('\n') != record.size() - 1)
        std::abort();
    for (char c : record.substr(0, record.size() - 1))
        if (c < 0x20 || c >= 0x7F)
            std::abort();
    rapidjson::Document document;
    document.Parse(record.c_str(), record.size() - 1);
    if (document.HasParseError() || !document.IsObject())
        std::abort();
}
