// One reader of link files for the tests: where the sections lie and what
// they hold, taken from the file's bytes as the header's flags announce them.
// Every read is bounded by the bytes; a section that runs past them is kept as
// far as they hold it and ends the reading.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "testsupport.h"

namespace testsupport {

// Little-endian fields; 0 for a field that the bytes do not hold whole.
unsigned U16At(const Bytes& bytes, std::size_t offset);
unsigned long U32At(const Bytes& bytes, std::size_t offset);
// UTF-16 little-endian text from `offset` up to its NUL or the end of the bytes.
std::u16string WideAt(const Bytes& bytes, std::size_t offset);

// The link flags that announce sections.
constexpr unsigned long HasIDList = 0x1, HasLinkInfo = 0x2, IsUnicode = 0x80;

struct LinkSections {
    struct Block {
        std::size_t offset, size;
        unsigned long signature;
    };
    bool whole = false;  // the header, ID list, LinkInfo and strings all lie within the bytes
    unsigned long flags = 0;
    int iconIndex = 0;
    int showCommand = 0;
    Bytes idList;                 // the items and the end marker, without the size field
    std::vector<unsigned> items;  // the size of each item of the ID list
    Bytes linkInfo;               // the whole structure, size field included
    std::map<std::string, std::string> strings;  // "NAME", "RELPATH", ... as UTF-8, when present
    std::size_t stringsEnd = 0;                  // where the extra data starts
    std::vector<Block> blocks;                   // the extra data blocks that lie whole within the bytes
    std::size_t terminalEnd = 0;                 // the offset after the terminal block; 0 without one
};

LinkSections ReadLinkSections(const Bytes& file);

// The bytes of one block, size field included.
Bytes BlockBytes(const Bytes& file, const LinkSections::Block& block);

}  // namespace testsupport
