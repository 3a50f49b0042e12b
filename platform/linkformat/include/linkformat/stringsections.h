// The string sections that follow the header, ID list and LinkInfo: each a
// 16-bit count of characters, then the characters (UTF-16 units in a Unicode
// link, ANSI bytes otherwise), in the order below.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "linkformat/boundedbytes.h"
#include "linkformat/text.h"
#include "platform/shelltypes.h"

namespace linkformat {

enum StringSectionKind { NameString, RelativePathString, WorkingDirString, ArgumentsString, IconLocationString,
                         StringSectionCount };
// The link flag that says a section is present, by kind.
inline constexpr DWORD StringSectionFlags[StringSectionCount] = {SLDF_HAS_NAME, SLDF_HAS_RELPATH,
                                                                 SLDF_HAS_WORKINGDIR, SLDF_HAS_ARGS,
                                                                 SLDF_HAS_ICONLOCATION};

// How many characters a section gives up.
enum class StringReadPolicy {
    Whole,       // all that the count says
    AsWindows,   // at most WindowsStringLimit, the last of a full read ending the text
};
inline constexpr std::size_t WindowsStringLimit = MAX_PATH;
// The policy by which Windows reads each kind: the arguments whole, the others limited.
inline constexpr StringReadPolicy WindowsReadPolicy[StringSectionCount] = {
    StringReadPolicy::AsWindows, StringReadPolicy::AsWindows, StringReadPolicy::AsWindows, StringReadPolicy::Whole,
    StringReadPolicy::AsWindows};

struct StringSection {
    std::size_t offset = 0;     // of the count field
    WORD count = 0;             // the count field, which may claim more than was read
    std::size_t readCount = 0;  // the characters read
    bool unicode = false;
    BoundedBytes stored;        // the characters read
    // The value: all characters read (Whole), or those before the first NUL and
    // never the last of a full limited read (AsWindows).
    std::u16string value;
    std::size_t End() const { return offset + sizeof(WORD) + stored.size(); }
    // The characters read, as text in their encoding.
    TextAt StoredText() const { return TextAt{stored, unicode ? TextEncoding::Utf16 : TextEncoding::Ansi}; }
};

// How many characters of a section whose count is `count` the policy reads.
std::size_t StringReadCount(WORD count, StringReadPolicy policy);

// The section at `offset` of `file`; nothing when the count or the characters
// to be read run past the end.
[[nodiscard]] std::optional<StringSection> ReadStringSection(const BoundedBytes& file, std::size_t offset, bool unicode,
                                                             StringReadPolicy policy);

}  // namespace linkformat
