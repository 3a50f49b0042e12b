// Saved link files as the Create tests read them: the header fields, the
// target ID list, the five strings and the extra data blocks by signature.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "linkreader.h"
#include "testsupport.h"

namespace createtest {

using testsupport::Bytes;

using testsupport::U16At;
using testsupport::U32At;

struct LinkFile {
    unsigned flags = 0;
    int iconIndex = 0;
    int showCommand = 0;
    Bytes idList;                 // the items and the end marker; empty without IDLIST
    std::vector<unsigned> items;  // the size of each item of the ID list
    std::map<std::string, std::string> strings;  // "NAME", "RELPATH", ... as UTF-8, when present
    std::map<unsigned, Bytes> blocks;            // extra data blocks by signature, size field included
};

// The file's sections as the header's flags announce them; nullopt when the
// header, the ID list, the LinkInfo or a string runs past the end.
std::optional<LinkFile> ReadLinkFile(const Bytes& bytes);

// The narrow and the wide path of an EXP_SZ_LINK block (up to their NULs).
std::string ExpAnsiPath(const Bytes& block);
std::string ExpWidePath(const Bytes& block);

}  // namespace createtest
