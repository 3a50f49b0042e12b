// The organisations that blocks of MAC addresses are registered to: the IEEE
// registry of 24-bit blocks (MA-L, the OUIs), as Debian's ieee-data installs
// it as CSV text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace host {

inline constexpr const char* SystemOuiRegistryPath = "/usr/share/ieee-data/oui.csv";

class OuiRegistry {
public:
    // Takes the registry's CSV text (RFC 4180: quoted fields may hold commas,
    // doubled quotes and line breaks): a heading, then one row a block, whose
    // columns Assignment (six hexadecimal digits) and Organization Name the
    // heading finds. Rows that name no block are passed over. Only the blocks
    // are read now; a name is decoded when it is asked for.
    static OuiRegistry FromCsv(std::string csv);

    // The organisation of the address's block, without surrounding white
    // space; of a block listed twice, the first row's. Nothing when the block
    // is not listed or the address is locally administered (bit 1 of its first
    // octet), since such an address belongs to no registered block.
    std::optional<std::u16string> Vendor(const BYTE (&address)[6]) const;

    // The same for text held by `storage` (of `size` bytes), which the
    // registry keeps; text of 4 GiB or more gives an empty registry.
    static OuiRegistry FromText(std::shared_ptr<const char> storage, std::size_t size);

private:
    struct Entry {
        std::uint32_t block;
        std::uint32_t nameStart;  // the name's field in the text, quotes and all
        std::uint32_t nameEnd;
    };
    std::shared_ptr<const char> storage_;
    std::string_view csv_;
    std::vector<Entry> entries_;  // by block, in the order of their rows
};

// The registry at SystemOuiRegistryPath, read on the first call and kept for
// the run; empty when the file is missing or cannot be read.
const OuiRegistry& SystemOuiRegistry();

}  // namespace host
