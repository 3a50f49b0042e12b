#include "linkformat/appids.h"

#include <string>

#include "appidtable.h"

namespace linkformat {

std::optional<std::string_view> AppIdName(std::string_view appId)
{
    if (appId.size() != 16)
        return std::nullopt;
    std::string key(appId);
    for (char& c : key) {
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(c - 'A' + 'a');
        else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    }
    for (std::size_t index = 0; index < AppIdRowCount; ++index)
        if (key == AppIdRows[index].appId)
            return AppIdRows[index].name;
    return std::nullopt;
}

}  // namespace linkformat
