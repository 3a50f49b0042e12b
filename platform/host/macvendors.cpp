#include "host/macvendors.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <string_view>

#include "host/hostfile.h"
#include "text/digits.h"
#include "text/unicode.h"

namespace host {

namespace {

// A registry larger than this is no copy of the IEEE's (some 4 MiB) and is not read.
constexpr off_t MaxRegistrySize = 64 << 20;

struct FieldSpan {
    std::size_t start;
    std::size_t end;
};

// Splits CSV text into rows of raw fields (a quoted field keeps its quotes):
// most rows hold no quote, and are cut at their commas.
class CsvRows {
public:
    explicit CsvRows(std::string_view csv) : csv_(csv) {}

    // The row's first `most` fields (all of them by default); the rest of
    // the row is passed over.
    bool Next(std::vector<FieldSpan>& fields, std::size_t most = SIZE_MAX)
    {
        fields.clear();
        if (at_ >= csv_.size())
            return false;
        for (;;) {
            if (fields.size() == most) {
                SkipRestOfRow();
                return true;
            }
            const std::size_t start = at_;
            if (at_ < csv_.size() && csv_[at_] == '"')
                SkipQuoted();
            // A plain scan: find_first_of would search the two separators for each character.
            at_ = static_cast<std::size_t>(std::find_if(csv_.begin() + static_cast<std::ptrdiff_t>(at_), csv_.end(),
                                                        [](char c) { return c == ',' || c == '\n'; }) -
                                           csv_.begin());
            std::size_t end = at_;
            if (end > start && csv_[end - 1] == '\r')
                --end;
            fields.push_back({start, end});
            if (at_ >= csv_.size() || csv_[at_++] == '\n')
                return true;
        }
    }

private:
    // Moves past the end of the row at a search's speed: only a quote that
    // opens a field can hide a line break.
    void SkipRestOfRow()
    {
        for (;;) {
            const std::size_t end = std::min(csv_.find('\n', at_), csv_.size());
            const std::size_t quote = csv_.substr(0, end).find('"', at_);
            if (quote == std::string_view::npos) {
                at_ = std::min(end + 1, csv_.size());
                return;
            }
            at_ = quote;
            if (quote > 0 && csv_[quote - 1] == ',')
                SkipQuoted();
            else
                ++at_;
        }
    }

    // Moves past a quoted field's closing quote; doubled quotes are inside it.
    void SkipQuoted()
    {
        for (++at_; at_ < csv_.size();) {
            at_ = std::min(csv_.find('"', at_), csv_.size());
            if (at_ + 1 < csv_.size() && csv_[at_ + 1] == '"')
                at_ += 2;
            else {
                at_ = std::min(at_ + 1, csv_.size());
                return;
            }
        }
    }

    std::string_view csv_;
    std::size_t at_ = 0;
};

// A field's text: without its quotes, a doubled quote as one.
std::string FieldText(std::string_view raw)
{
    if (raw.empty() || raw.front() != '"')
        return std::string(raw);
    std::string text;
    for (std::size_t index = 1; index < raw.size(); ++index) {
        if (raw[index] == '"') {
            if (index + 1 >= raw.size() || raw[index + 1] != '"')
                break;
            ++index;
        }
        text += raw[index];
    }
    return text;
}

bool ParseBlock(std::string_view text, std::uint32_t& block)
{
    if (text.size() != 6)
        return false;
    block = 0;
    for (char c : text) {
        const int digit = DigitValue(static_cast<unsigned char>(c));
        if (digit >= 16)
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

// The file is read into memory whose pages are all made at once
// (MAP_POPULATE): touching some 4 MiB of fresh memory a page at a time costs
// a fault a page, which was most of the time the registry took.
OuiRegistry ReadSystemRegistry()
{
    HostFile file;
    HostFileStatus status;
    if (FAILED(file.Open(SystemOuiRegistryPath, FileOpening{}, status)) || status.identity.size > MaxRegistrySize ||
        status.identity.size == 0)
        return {};
    const std::size_t size = static_cast<std::size_t>(status.identity.size);
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    try {
        std::shared_ptr<const char> text(static_cast<const char*>(mapped),
                                         [size](const char* bytes) { munmap(const_cast<char*>(bytes), size); });
        std::size_t read = 0;
        if (FAILED(file.ReadAt(0, static_cast<BYTE*>(mapped), size, read)))
            return {};
        return OuiRegistry::FromText(std::move(text), read);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace

OuiRegistry OuiRegistry::FromCsv(std::string csv)
{
    const auto owned = std::make_shared<const std::string>(std::move(csv));
    return FromText(std::shared_ptr<const char>(owned, owned->data()), owned->size());
}

OuiRegistry OuiRegistry::FromText(std::shared_ptr<const char> storage, std::size_t size)
{
    OuiRegistry registry;
    if (size > UINT32_MAX)
        return registry;
    registry.csv_ = std::string_view(storage.get(), size);
    registry.storage_ = std::move(storage);
    const std::string_view text = registry.csv_;
    CsvRows rows(text);
    std::vector<FieldSpan> fields;
    if (!rows.Next(fields))
        return registry;
    std::size_t assignment = fields.size(), organisation = fields.size();
    for (std::size_t index = 0; index < fields.size(); ++index) {
        const std::string name = FieldText(text.substr(fields[index].start, fields[index].end - fields[index].start));
        if (name == "Assignment")
            assignment = index;
        else if (name == "Organization Name")
            organisation = index;
    }
    if (assignment == fields.size() || organisation == fields.size())
        return registry;
    // A row is split only as far as the columns wanted.
    const std::size_t wanted = std::max(assignment, organisation) + 1;
    registry.entries_.reserve(text.size() / 64);
    while (rows.Next(fields, wanted)) {
        std::uint32_t block;
        if (fields.size() <= std::max(assignment, organisation) ||
            !ParseBlock(FieldText(text.substr(fields[assignment].start, fields[assignment].end - fields[assignment].start)),
                        block))
            continue;
        registry.entries_.push_back({block, static_cast<std::uint32_t>(fields[organisation].start),
                                     static_cast<std::uint32_t>(fields[organisation].end)});
    }
    // A stable sort keeps the first row of a block listed twice in front.
    std::stable_sort(registry.entries_.begin(), registry.entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.block < b.block; });
    return registry;
}

std::optional<std::u16string> OuiRegistry::Vendor(const BYTE (&address)[6]) const
{
    if ((address[0] & 0x02) != 0)
        return std::nullopt;
    const std::uint32_t block = static_cast<std::uint32_t>(address[0]) << 16 |
                                static_cast<std::uint32_t>(address[1]) << 8 | address[2];
    const auto entry = std::lower_bound(entries_.begin(), entries_.end(), block,
                                        [](const Entry& e, std::uint32_t value) { return e.block < value; });
    if (entry == entries_.end() || entry->block != block)
        return std::nullopt;
    return TrimmedUtf16(FieldText(csv_.substr(entry->nameStart, entry->nameEnd - entry->nameStart)));
}

const OuiRegistry& SystemOuiRegistry()
{
    static const OuiRegistry registry = ReadSystemRegistry();
    return registry;
}

}  // namespace host
