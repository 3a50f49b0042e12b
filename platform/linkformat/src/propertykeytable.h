// The names of property keys, generated at build time from
// data/property-keys.tsv (make-property-key-table): Microsoft's Windows
// Properties reference and a published list of one Windows system's keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>

#include "platform/guids.h"

namespace linkformat {

struct PropertyKeyRow {
    GUID formatId;
    DWORD id;
    std::uint32_t nameOffset;  // in PropertyKeyNames
};

// The order of the table: by format ID (its fields as numbers, then its last
// eight bytes), then by property ID.
inline bool KeyOrder(const PropertyKeyRow& a, const PropertyKeyRow& b)
{
    auto key = [](const PropertyKeyRow& row) {
        const GUID& g = row.formatId;
        return std::tie(g.Data1, g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                        g.Data4[5], g.Data4[6], g.Data4[7], row.id);
    };
    return key(a) < key(b);
}

extern const PropertyKeyRow PropertyKeys[];
// The names, each ended by its NUL.
extern const char PropertyKeyNames[];
extern const std::size_t PropertyKeyCount;

}  // namespace linkformat
