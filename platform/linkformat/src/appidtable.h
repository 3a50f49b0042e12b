// The table of AppIDs and application names, generated at build time from
// data/appids.tsv (cmake/appid-table.cmake).
#pragma once

#include <cstddef>

namespace linkformat {

struct AppIdRow {
    const char* appId;  // 16 lower-case hexadecimal digits
    const char* name;
};

extern const AppIdRow AppIdRows[];
extern const std::size_t AppIdRowCount;

}  // namespace linkformat
