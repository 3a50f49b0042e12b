// A small independent reader of saved link files for the Create tests: the
// header fields, the target ID list, the five strings and the extra data
// blocks, taken from the file's bytes (bounded by them).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testsupport.h"

namespace createtest {

using testsupport::Bytes;

unsigned U16At(const Bytes& bytes, size_t offset);
unsigned U32At(const Bytes& bytes, size_t offset);

struct LinkFile {
    unsigned flags = 0;
    int iconIndex = 0;
    int showCommand = 0;
    Bytes idList;                 // the items and the end marker; empty without IDLIST
    std::vector<unsigned> items;  // the size of each item of the ID list
    std::map<std::string, std::string> strings;  // "NAME", "RELPATH", ... as UTF-8, when present
    std::map<unsigned, Bytes> blocks;            // extra data blocks by signature, size field included
};

// Reads the file's sections as the header's flags announce them; nullopt when
// a section runs past the end.
std::optional<LinkFile> ReadLinkFile(const Bytes& bytes);

// The narrow and the wide path of an EXP_SZ_LINK block (up to their NULs).
std::string ExpAnsiPath(const Bytes& block);
std::string ExpWidePath(const Bytes& block);

}  // namespace createtest
