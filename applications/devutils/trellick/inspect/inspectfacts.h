// What Inspect learns of a link while it walks its sections, for the target
// sources and the findings that compare one part with another.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "targetpaths.h"
#include "linkformat/linkfile.h"
#include "linkformat/stringsections.h"
#include "linkformat/text.h"
#include "platform/types.h"

// Where a field lies in the file.
struct FieldExtent {
    std::size_t offset;
    std::size_t size;
};

struct StringSectionFacts {
    linkformat::StringSectionKind kind;
    WORD count;
    std::size_t read;
    std::u16string value;
    FieldExtent extent;  // the count field and the characters
};

struct EnvironmentBlockFacts {
    DWORD signature;
    std::u16string ansi;
    std::u16string unicode;
    FieldExtent extent;  // the whole block
};

struct TargetSource {
    const char* from;
    std::u16string path;
};
// The kinds of source: the ID list, the LinkInfo, the relative path, the
// SZ_LINK block and the KNOWN_FOLDER and SPECIAL_FOLDER blocks.
inline constexpr std::size_t TargetSourceKinds = 6;

// A shell item of the target ID list, as the findings read it.
struct IdListItemFacts {
    FieldExtent extent;
    bool fileEntry = false;
    std::u16string shortName;  // a file entry's primary name
    std::u16string longName;   // its extension block's, or empty
    bool controlPanelRoot = false;
    std::optional<std::u16string> controlPanelFile;  // a Control Panel applet item's file
};

// A size or offset field that points outside its structure.
struct MalformedField {
    const char* what;  // the field, as a sentence names it
    ULONGLONG value;
    FieldExtent extent;
};

struct OverlayFacts {
    std::size_t offset;
    std::size_t size;
    const char* kind;  // the record's kind, or nullptr
    bool scriptText;
};

struct InspectFacts {
    UINT codePage = linkformat::AnsiCodePage;  // the record's, for its narrow text
    DWORD showCommand = 0;
    DWORD linkFlags = 0;
    std::vector<StringSectionFacts> strings;
    std::vector<EnvironmentBlockFacts> environments;
    std::vector<TargetSource> sources;
    std::vector<IdListItemFacts> items;
    std::optional<MappedShare> mappedShare;  // the LinkInfo's share and its device
    std::vector<MalformedField> malformed;
    std::optional<OverlayFacts> overlay;
    std::u16string targetPath;   // GetPath's
    std::u16string shownPath;    // what Explorer shows as the target
    bool damaged = false;
    bool loadable = false;  // the shell link object loads the file (damage inside a block aside)

    const StringSectionFacts* String(linkformat::StringSectionKind kind) const;
    const EnvironmentBlockFacts* Environment(DWORD signature) const;
    const TargetSource* Source(std::string_view from) const;
};

// The facts that the sections give at once: the header's flags, the ID list's
// items, the LinkInfo's share and its malformed fields, and the overlay, narrow
// text decoded in the record's code page. The sections' views must still be
// readable.
void GatherSectionFacts(const linkformat::LinkFileSections& sections, UINT codePage, InspectFacts& facts);
