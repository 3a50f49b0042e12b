#include "elfsymbols.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies a record out of the file when it lies wholly inside it.
template <typename Record>
bool ReadRecord(const Bytes& file, std::uint64_t offset, Record& record)
{
    if (offset > file.size() || file.size() - offset < sizeof(Record))
        return false;
    std::memcpy(&record, file.data() + offset, sizeof(Record));
    return true;
}

// A terminated string at `offset` of a string table section.
std::optional<std::string> ReadString(const Bytes& file, const Elf64_Shdr& table, std::uint64_t offset)
{
    if (offset >= table.sh_size || table.sh_offset > file.size() || file.size() - table.sh_offset < table.sh_size)
        return std::nullopt;
    const char* begin = reinterpret_cast<const char*>(file.data() + table.sh_offset + offset);
    const std::size_t room = table.sh_size - offset;
    const std::size_t length = strnlen(begin, room);
    if (length == room)
        return std::nullopt;
    return std::string(begin, length);
}

std::optional<Elf64_Shdr> Section(const Bytes& file, const Elf64_Ehdr& header, std::uint64_t index)
{
    Elf64_Shdr section{};
    if (index >= header.e_shnum || header.e_shentsize != sizeof(Elf64_Shdr) ||
        !ReadRecord(file, header.e_shoff + index * sizeof(Elf64_Shdr), section))
        return std::nullopt;
    return section;
}

}  // namespace

std::optional<DynamicSymbols> ReadDynamicSymbols(const std::filesystem::path& library)
{
    std::ifstream in(library, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Elf64_Ehdr header{};
    if (!ReadRecord(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_type != ET_DYN)
        return std::nullopt;

    DynamicSymbols result;
    bool sawSymbols = false;
    for (std::uint64_t index = 0; index < header.e_shnum; ++index) {
        const auto section = Section(file, header, index);
        if (!section)
            return std::nullopt;
        if (section->sh_type != SHT_DYNSYM && section->sh_type != SHT_DYNAMIC)
            continue;
        const auto strings = Section(file, header, section->sh_link);
        if (!strings)
            return std::nullopt;
        if (section->sh_type == SHT_DYNSYM) {
            sawSymbols = true;
            // Entry 0 is the reserved null symbol.
            for (std::uint64_t entry = 1; entry < section->sh_size / sizeof(Elf64_Sym); ++entry) {
                Elf64_Sym symbol{};
                if (!ReadRecord(file, section->sh_offset + entry * sizeof(Elf64_Sym), symbol))
                    return std::nullopt;
                const auto name = ReadString(file, *strings, symbol.st_name);
                if (!name)
                    return std::nullopt;
                const unsigned binding = ELF64_ST_BIND(symbol.st_info);
                if (symbol.st_shndx == SHN_UNDEF)
                    result.imports.insert(*name);
                else if (binding == STB_GLOBAL || binding == STB_WEAK)
                    result.exports.insert(*name);
            }
        } else {
            for (std::uint64_t entry = 0; entry < section->sh_size / sizeof(Elf64_Dyn); ++entry) {
                Elf64_Dyn tag{};
                if (!ReadRecord(file, section->sh_offset + entry * sizeof(Elf64_Dyn), tag))
                    return std::nullopt;
                if (tag.d_tag == DT_NULL)
                    break;
                if (tag.d_tag != DT_NEEDED)
                    continue;
                const auto name = ReadString(file, *strings, tag.d_un.d_val);
                if (!name)
                    return std::nullopt;
                result.needed.insert(*name);
            }
        }
    }
    if (!sawSymbols)
        return std::nullopt;
    return result;
}
