/*
 * Finds an application's name by its AppID in the built-in table, one linear pass over the lines.
 * Anything but 16 hexadecimal digits gives nothing.
 */
#include "linkformat/appids.h"

#include <algorithm>
#include <string>

#include "appidtable.h"

namespace linkformat {

std::optional<std::string_view> AppIdName(std::string_view appId)
{
    if (appId.size() != 16)
        return std::nullopt;
    std::string key(appId);
    // Lowers A to F, because the table's digits are lower-case and the comparison below is exact.
    for (char& c : key) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    constexpr std::size_t IdLength = 16;
    const std::string_view lines(AppIdLines, AppIdLinesSize);
    for (std::size_t start = 0; start < lines.size();) {
        // A last line without a line break ends at the table's size; start then passes that size
        // and the loop stops.
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        const std::string_view line = lines.substr(start, end - start);
        if (line.size() > IdLength && line.substr(0, IdLength) == key)
            return line.substr(IdLength + 1);
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace linkformat
