// The table of AppIDs and application names, generated at build time from
// data/appids.tsv (cmake/appid-table.cmake).
#pragma once

#include <cstddef>

namespace linkformat {

// The table's lines: 16 lower-case hexadecimal digits, a tab, the name and a line break.
extern const char AppIdLines[];
extern const std::size_t AppIdLinesSize;

}  // namespace linkformat
