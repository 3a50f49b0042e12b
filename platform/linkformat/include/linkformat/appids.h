// The applications that jump lists belong to, by AppID: the 16 hexadecimal
// digits that begin a jump list's file name. The table comes from the
// JumpList project (data/appids.tsv).
#pragma once

#include <optional>
#include <string_view>

namespace linkformat {

// The application's name for `appId` (16 hexadecimal digits, either case);
// nothing for an AppID the table does not hold or for anything else.
std::optional<std::string_view> AppIdName(std::string_view appId);

}  // namespace linkformat
