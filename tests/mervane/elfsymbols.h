// The dynamic linking view of an ELF shared library of either class (32 or
// 64 bits) and byte order: the symbols it defines for others, the symbols it
// takes from others, and the libraries it needs. Read from the file's own
// tables, bounded by the file.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>

struct DynamicSymbols {
    std::set<std::string> exports;  // defined global or weak symbols of .dynsym
    std::set<std::string> imports;  // undefined symbols of .dynsym, without their versions
    std::set<std::string> needed;   // DT_NEEDED entries of .dynamic
};

// Empty when the file is not such a library or one of its tables runs past its end.
std::optional<DynamicSymbols> ReadDynamicSymbols(const std::filesystem::path& library);
