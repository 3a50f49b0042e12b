// What Inspect learns of a link while it walks its sections, for the target
// sources and the findings that compare one part with another.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "linkformat/stringsections.h"
#include "platform/types.h"

struct StringSectionFacts {
    linkformat::StringSectionKind kind;
    WORD count;
    std::size_t read;
    std::u16string value;
};

struct EnvironmentBlockFacts {
    DWORD signature;
    std::u16string ansi;
    std::u16string unicode;
};

struct TargetSource {
    const char* from;
    std::u16string path;
};

struct InspectFacts {
    DWORD showCommand = 0;
    std::vector<StringSectionFacts> strings;
    std::vector<EnvironmentBlockFacts> environments;
    std::vector<TargetSource> sources;
    std::optional<ULONGLONG> overlayOffset;
    std::u16string targetPath;  // GetPath's
    bool damaged = false;
    bool loadable = false;  // the shell link object loads the file (damage inside a block aside)

    const StringSectionFacts* String(linkformat::StringSectionKind kind) const;
    const EnvironmentBlockFacts* Environment(DWORD signature) const;
};
