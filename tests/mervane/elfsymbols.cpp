/*
 * Reads a shared library into memory and walks its section headers to collect exported, imported
 * and needed names. A Layout chosen by ELF class says where each field lies, and ElfFile reads
 * fields and strings through bounds checks in the file's own byte order. SectionAt builds on that
 * to give one section header, and ReadDynamicSymbols follows each symbol or dynamic section to the
 * string table it links to. A failed read on this path makes the whole result empty, so a caller
 * does not get a partial list.
 */
#include "elfsymbols.h"

#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Where a field of a record lies, and how wide it is.
struct Field {
    // Both values are in bytes, and the offset counts from the start of the record, not of the
    // file.
    std::size_t offset;
    std::size_t width;
};
// Takes offset and width from the same struct member, so the two cannot disagree. A nested member
// such as d_un.d_val works as well.
#define ELF_FIELD(Record, member) Field{offsetof(Record, member), sizeof(Record::member)}

// The records and fields this reader needs, for one ELF class.
struct Layout {
    // Field order here is the order of the initializer list in LayoutOf. Most members share the
    // type Field, so a swapped pair would compile and read the wrong data.
    Field fileType, sectionTableOffset, sectionEntrySize, sectionCount;
    std::size_t sectionSize;
    Field sectionType, sectionOffset, sectionBytes, sectionLink;
    std::size_t symbolSize;
    Field symbolName, symbolInfo, symbolSection;
    std::size_t dynamicSize;
    Field dynamicTag, dynamicValue;
};

// The four types must belong to the same ELF class. The structs serve for sizes and offsets alone;
// file bytes are not cast to them, which avoids alignment and byte order trouble.
template <typename Ehdr, typename Shdr, typename Sym, typename Dyn>
constexpr Layout LayoutOf()
{
    return {ELF_FIELD(Ehdr, e_type), ELF_FIELD(Ehdr, e_shoff), ELF_FIELD(Ehdr, e_shentsize), ELF_FIELD(Ehdr, e_shnum),
            sizeof(Shdr), ELF_FIELD(Shdr, sh_type), ELF_FIELD(Shdr, sh_offset), ELF_FIELD(Shdr, sh_size),
            ELF_FIELD(Shdr, sh_link),
            sizeof(Sym), ELF_FIELD(Sym, st_name), ELF_FIELD(Sym, st_info), ELF_FIELD(Sym, st_shndx),
            sizeof(Dyn), ELF_FIELD(Dyn, d_tag), ELF_FIELD(Dyn, d_un.d_val)};
}

constexpr Layout Elf32 = LayoutOf<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym, Elf32_Dyn>();
constexpr Layout Elf64 = LayoutOf<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym, Elf64_Dyn>();

// A shared library of either class and byte order, read field by field from
// its bytes, so that the library of any target can be read on any machine.
class ElfFile {
public:
    // Empty when the bytes are not an ELF shared library.
    static std::optional<ElfFile> Of(Bytes bytes)
    {
        // The size check comes first, since the magic, the class and the byte order all lie within
        // the first EI_NIDENT bytes.
        if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
            return std::nullopt;
        const unsigned char elfClass = bytes[EI_CLASS], order = bytes[EI_DATA];
        if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) || (order != ELFDATA2LSB && order != ELFDATA2MSB))
            return std::nullopt;
        // Class and order were copied out above, because the buffer is moved away here.
        ElfFile file(std::move(bytes), elfClass == ELFCLASS64 ? Elf64 : Elf32, order == ELFDATA2MSB);
        // Read gives an optional, and an empty one is unequal to ET_DYN, so a header cut before
        // its type field is refused too.
        if (file.Read(0, file.layout().fileType) != ET_DYN)
            return std::nullopt;
        return file;
    }

    const Layout& layout() const { return layout_; }

    // The field of the record at `record`; empty when it runs past the file.
    std::optional<std::uint64_t> Read(std::uint64_t record, Field field) const
    {
        // Written as a subtraction so that a huge record offset from the file cannot wrap the sum.
        // In a file of 64 bytes, a field of 8 bytes at record 60 has 4 bytes left and is refused.
        if (record > bytes_.size() || bytes_.size() - record < field.offset + field.width)
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < field.width; ++i) {
            // Visits the most significant byte first in either order. The little-endian bytes 34
            // 12 are taken as index 1, then 0, and build 0x12, then 0x1234.
            const std::size_t index = bigEndian_ ? i : field.width - 1 - i;
            value = value << 8 | bytes_[record + field.offset + index];
        }
        return value;
    }

    // A terminated string at `offset` of the string table that starts at
    // `table` and holds `size` bytes.
    std::optional<std::string> String(std::uint64_t table, std::uint64_t size, std::uint64_t offset) const
    {
        // The offset is checked against the table and the table against the file, so at least one
        // byte is readable below.
        if (offset >= size || table > bytes_.size() || bytes_.size() - table < size)
            return std::nullopt;
        const char* begin = reinterpret_cast<const char*>(bytes_.data() + table + offset);
        const std::size_t room = size - offset;
        const std::size_t length = strnlen(begin, room);
        // strnlen returns the full room when it meets no NUL, so a string that runs to the end of
        // its table is refused rather than continued into the next bytes.
        if (length == room)
            return std::nullopt;
        return std::string(begin, length);
    }

private:
    // Private, so that an ElfFile exists only after Of has checked its identification bytes.
    ElfFile(Bytes bytes, const Layout& layout, bool bigEndian)
        : bytes_(std::move(bytes)), layout_(layout), bigEndian_(bigEndian)
    {
    }

    Bytes bytes_;
    Layout layout_;
    bool bigEndian_;
};

struct Section {
    // For the two section types used here, link is the index of the section that holds their
    // names.
    std::uint64_t type, offset, size, link;
};

std::optional<Section> SectionAt(const ElfFile& file, std::uint64_t index)
{
    const Layout& layout = file.layout();
    const auto table = file.Read(0, layout.sectionTableOffset);
    const auto entrySize = file.Read(0, layout.sectionEntrySize);
    const auto count = file.Read(0, layout.sectionCount);
    // entrySize is compared as an optional, so a missing value counts as a mismatch. Equality with
    // the known record size lets the stride below use that size.
    if (!table || !count || entrySize != layout.sectionSize || index >= *count)
        return std::nullopt;
    const std::uint64_t record = *table + index * layout.sectionSize;
    const auto type = file.Read(record, layout.sectionType), offset = file.Read(record, layout.sectionOffset),
               size = file.Read(record, layout.sectionBytes), link = file.Read(record, layout.sectionLink);
    if (!type || !offset || !size || !link)
        return std::nullopt;
    return Section{*type, *offset, *size, *link};
}

}  // namespace

std::optional<DynamicSymbols> ReadDynamicSymbols(const std::filesystem::path& library)
{
    std::ifstream in(library, std::ios::binary);
    // A file that cannot be opened yields no bytes, and Of then refuses it like any other file
    // that is not ELF.
    const auto file = ElfFile::Of(Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    if (!file)
        return std::nullopt;
    const Layout& layout = file->layout();
    const auto count = file->Read(0, layout.sectionCount);
    if (!count)
        return std::nullopt;

    DynamicSymbols result;
    bool sawSymbols = false;
    for (std::uint64_t index = 0; index < *count; ++index) {
        const auto section = SectionAt(*file, index);
        // One unreadable section header gives up the whole library.
        if (!section)
            return std::nullopt;
        if (section->type != SHT_DYNSYM && section->type != SHT_DYNAMIC)
            continue;
        const auto strings = SectionAt(*file, section->link);
        if (!strings)
            return std::nullopt;
        if (section->type == SHT_DYNSYM) {
            sawSymbols = true;
            // Entry 0 is the reserved null symbol.
            for (std::uint64_t entry = 1; entry < section->size / layout.symbolSize; ++entry) {
                // The loop bound is a whole number of records, as the division drops a partial one
                // at the end.
                const std::uint64_t symbol = section->offset + entry * layout.symbolSize;
                const auto nameOffset = file->Read(symbol, layout.symbolName);
                const auto info = file->Read(symbol, layout.symbolInfo);
                const auto where = file->Read(symbol, layout.symbolSection);
                if (!nameOffset || !info || !where)
                    return std::nullopt;
                const auto name = file->String(strings->offset, strings->size, *nameOffset);
                if (!name)
                    return std::nullopt;
                // The binding is the upper four bits of the info byte, in both ELF classes. 0x12
                // gives 1, STB_GLOBAL.
                const unsigned binding = ELF64_ST_BIND(*info);
                // Tested before the binding, so an undefined weak symbol counts as an import and
                // not as an export. Local symbols that are defined go into neither set.
                if (*where == SHN_UNDEF)
                    result.imports.insert(*name);
                else if (binding == STB_GLOBAL || binding == STB_WEAK)
                    result.exports.insert(*name);
            }
        } else {
            // Unlike the symbol table, the dynamic table has no reserved first entry, so this
            // starts at 0.
            for (std::uint64_t entry = 0; entry < section->size / layout.dynamicSize; ++entry) {
                const std::uint64_t record = section->offset + entry * layout.dynamicSize;
                const auto tag = file->Read(record, layout.dynamicTag);
                const auto value = file->Read(record, layout.dynamicValue);
                if (!tag || !value)
                    return std::nullopt;
                // DT_NULL ends the table, and the section may have spare entries after it.
                if (*tag == DT_NULL)
                    break;
                if (*tag != DT_NEEDED)
                    continue;
                // For DT_NEEDED the value is an offset into the linked string table; for other
                // tags it can be an address or a number, which is why they are skipped first.
                const auto name = file->String(strings->offset, strings->size, *value);
                if (!name)
                    return std::nullopt;
                result.needed.insert(*name);
            }
        }
    }
    // Without a dynamic symbol table the answer is empty, which differs from a library whose table
    // names no symbols.
    if (!sawSymbols)
        return std::nullopt;
    return result;
}
