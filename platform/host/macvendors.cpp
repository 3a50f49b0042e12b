#include "host/macvendors.h"

#include <algorithm>
#include <new>

#include "host/hostfile.h"
#include "text/unicode.h"

namespace host {

namespace {

// A registry larger than this is no copy of the IEEE's (some 4 MiB) and is not read.
constexpr off_t MaxRegistrySize = 64 << 20;

// Reads the CSV rows of `csv`, one vector of fields a row.
class CsvRows {
public:
    explicit CsvRows(std::string_view csv) : csv_(csv) {}

    bool Next(std::vector<std::string>& fields)
    {
        fields.clear();
        if (at_ >= csv_.size())
            return false;
        std::string field;
        bool quoted = false;
        while (at_ < csv_.size()) {
            const char c = csv_[at_++];
            if (quoted) {
                if (c != '"')
                    field += c;
                else if (at_ < csv_.size() && csv_[at_] == '"')
                    field += csv_[at_++];
                else
                    quoted = false;
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                fields.push_back(std::move(field));
                field.clear();
            } else if (c == '\n') {
                break;
            } else if (c != '\r') {
                field += c;
            }
        }
        fields.push_back(std::move(field));
        return true;
    }

private:
    std::string_view csv_;
    std::size_t at_ = 0;
};

bool ParseBlock(const std::string& text, std::uint32_t& block)
{
    if (text.size() != 6)
        return false;
    block = 0;
    for (char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        block = block << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

std::u16string TrimmedUtf16(const std::string& text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    std::size_t first = 0, last = text.size();
    while (first < last && isSpace(text[first]))
        ++first;
    while (last > first && isSpace(text[last - 1]))
        --last;
    std::u16string wide;
    for (std::size_t index = first; index < last;) {
        char32_t codePoint;
        index += DecodeUtf8(text.data() + index, last - index, codePoint);
        WCHAR units[2];
        wide.append(units, units + EncodeUtf16(codePoint, units));
    }
    return wide;
}

OuiRegistry ReadSystemRegistry()
{
    HostFile file;
    HostFileStatus status;
    if (FAILED(file.Open(SystemOuiRegistryPath, FileOpening{}, status)) || status.identity.size > MaxRegistrySize)
        return {};
    try {
        std::string csv(static_cast<std::size_t>(status.identity.size), '\0');
        std::size_t read = 0;
        if (FAILED(file.ReadAt(0, reinterpret_cast<BYTE*>(csv.data()), csv.size(), read)))
            return {};
        csv.resize(read);
        return OuiRegistry::FromCsv(csv);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace

OuiRegistry OuiRegistry::FromCsv(std::string_view csv)
{
    OuiRegistry registry;
    CsvRows rows(csv);
    std::vector<std::string> fields;
    if (!rows.Next(fields))
        return registry;
    const auto column = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(fields.begin(), fields.end(), name) - fields.begin());
    };
    const std::size_t assignment = column("Assignment"), organisation = column("Organization Name");
    if (assignment == fields.size() || organisation == fields.size())
        return registry;
    while (rows.Next(fields)) {
        std::uint32_t block;
        if (fields.size() > std::max(assignment, organisation) && ParseBlock(fields[assignment], block))
            registry.entries_.push_back({block, TrimmedUtf16(fields[organisation])});
    }
    // A stable sort keeps the first row of a block listed twice in front.
    std::stable_sort(registry.entries_.begin(), registry.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.block < b.block; });
    return registry;
}

const std::u16string* OuiRegistry::Vendor(const BYTE (&address)[6]) const
{
    if ((address[0] & 0x02) != 0)
        return nullptr;
    const std::uint32_t block = static_cast<std::uint32_t>(address[0]) << 16 |
                                static_cast<std::uint32_t>(address[1]) << 8 | address[2];
    const auto entry = std::lower_bound(entries_.begin(), entries_.end(), block,
                                        [](const Entry& e, std::uint32_t value) { return e.block < value; });
    return entry != entries_.end() && entry->block == block ? &entry->organisation : nullptr;
}

const OuiRegistry& SystemOuiRegistry()
{
    static const OuiRegistry registry = ReadSystemRegistry();
    return registry;
}

}  // namespace host
