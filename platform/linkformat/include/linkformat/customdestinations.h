// A custom destinations jump list (<AppID>.customDestinations-ms): a 12-byte
// header, then categories, each closed by the footer 0xBABFFBAB. A category
// is custom (a name and entries), known (frequent or recent, no entries) or
// tasks (entries). An entry is a CLSID and the object it names; a shell link
// follows the shell link class, and its end is found by walking its sections
// to the terminal block, since no length is stored.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "linkformat/boundedbytes.h"

namespace linkformat {

inline constexpr DWORD CustomDestinationsVersion = 2;
inline constexpr DWORD CustomDestinationsFooter = 0xBABFFBAB;

enum class CustomCategoryType : DWORD { Custom = 0, Known = 1, Tasks = 2 };

struct CustomDestinationEntry {
    std::size_t offset = 0;  // of its CLSID
    GUID clsid{};
    std::size_t linkOffset = 0;
    BoundedBytes link;  // the whole link, from its header to its terminal block
};

struct CustomDestinationCategory {
    std::size_t offset = 0;
    DWORD type = 0;  // a CustomCategoryType
    std::size_t nameOffset = 0;
    BoundedBytes name;                   // custom: UTF-16 units
    std::optional<DWORD> knownCategory;  // known: 1 frequent, 2 recent
    DWORD entryCount = 0;                // as the category says
    std::vector<CustomDestinationEntry> entries;
    // An entry of another class than the shell link's cannot be measured: the
    // category, and the walk, end at its offset.
    std::optional<std::size_t> unmeasurableEntry;
    std::optional<GUID> unmeasurableClsid;
    std::optional<std::size_t> footerOffset;
};

struct CustomDestinationsView {
    DWORD version = 0;
    DWORD categoryCount = 0;
    DWORD unknown = 0;
    std::vector<CustomDestinationCategory> categories;  // the whole ones, then the one where the walk ended
    // The bytes after the last footer (after the header when no category ended;
    // the whole file when the header is cut).
    std::size_t overlayOffset = 0;
    BoundedBytes overlay;
    // Where the walk stopped short: the offset and what was cut or wrong
    // ("header", "category", "entry", "link", "footer", "category type").
    struct Damage {
        std::size_t offset;
        const char* what;
    };
    std::optional<Damage> damage;
};

CustomDestinationsView ReadCustomDestinations(const BoundedBytes& file);

}  // namespace linkformat
