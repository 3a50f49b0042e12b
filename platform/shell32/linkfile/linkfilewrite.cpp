// Writing the model as a link file: every section as it was loaded unless it
// was changed, with the link flags that say what the file holds.

#include "linkfile.h"
#include "target/targetencoding.h"

namespace shell32 {

namespace {

void AppendString(Bytes& bytes, const LinkString& string, bool unicode)
{
    if (!string.changed && string.unicode == unicode) {
        AppendU16(bytes, static_cast<WORD>(unicode ? string.stored.size() / 2 : string.stored.size()));
        bytes.insert(bytes.end(), string.stored.begin(), string.stored.end());
        return;
    }
    // A changed string, or an ANSI one in a link whose strings have become Unicode.
    AppendU16(bytes, static_cast<WORD>(string.text.size()));
    for (char16_t unit : string.text)
        AppendU16(bytes, unit);
}

}  // namespace

Bytes LinkFileBytes(const LinkFile& link)
{
    Bytes bytes;
    // The blocks and the bytes after them are most of a large file: room for
    // them from the start spares the copies of a growing buffer.
    bytes.reserve(LinkHeaderSize + link.idList.size() + link.linkInfo.size() + link.blocks.size() +
                  link.trailing.size() + 2 + sizeof(DWORD));
    bytes.insert(bytes.end(), link.header.begin(), link.header.end());
    const DWORD flags = link.SavedFlags();
    PutU32(bytes.data() + LinkFlagsOffset, flags);
    if (link.hasIDList) {
        AppendU16(bytes, static_cast<WORD>(link.idList.size()));
        bytes.insert(bytes.end(), link.idList.begin(), link.idList.end());
    }
    if (link.hasLinkInfo)
        bytes.insert(bytes.end(), link.linkInfo.begin(), link.linkInfo.end());
    for (const LinkString& string : link.strings)
        if (string.present)
            AppendString(bytes, string, link.unicodeStrings);
    bytes.insert(bytes.end(), link.blocks.begin(), link.blocks.end());
    if (link.terminal) {
        AppendU32(bytes, link.terminalValue);
        bytes.insert(bytes.end(), link.trailing.begin(), link.trailing.end());
    }
    return bytes;
}

}  // namespace shell32
