// Writing the model as a link file: every section as it was loaded unless it
// was changed, with the link flags that say what the file holds.

#include "shell32linkfile.h"
#include "linkformat/littleendianwriter.h"

namespace shell32 {

namespace {

using linkformat::AppendU16;
using linkformat::AppendU32;

Bytes U16Field(WORD value)
{
    Bytes field;
    AppendU16(field, value);
    return field;
}

Bytes U32Field(DWORD value)
{
    Bytes field;
    AppendU32(field, value);
    return field;
}

}  // namespace

LinkFilePieces::LinkFilePieces(const LinkFile& link)
{
    linkformat::SHELL_LINK_HEADER header = link.header;
    header.LinkFlags = (link.SavedFlags() & ~link.forcedOff) | link.forcedOn;
    const linkformat::HeaderBytes headerBytes = linkformat::WriteHeader(header);
    Hold(Bytes(headerBytes.begin(), headerBytes.end()));
    if (link.hasIDList) {
        Hold(U16Field(static_cast<WORD>(link.idList.size())));
        Point(link.idList);
    }
    if (link.hasLinkInfo)
        Point(link.linkInfo);
    for (const LinkString& string : link.strings)
        if (string.present)
            AddString(string, link.unicodeStrings);
    Point(link.blocks);
    if (link.terminal) {
        Hold(U32Field(link.terminalValue));
        Point(link.trailing);
    }
}

std::size_t LinkFilePieces::Size() const
{
    std::size_t size = 0;
    for (const BytePiece& piece : pieces_)
        size += piece.size();
    return size;
}

void LinkFilePieces::Hold(Bytes bytes)
{
    // A deque keeps its elements where they are as it grows, so the pieces stay valid.
    const Bytes& held = held_.emplace_back(std::move(bytes));
    pieces_.emplace_back(held.data(), held.size());
}

void LinkFilePieces::Point(const Bytes& bytes)
{
    if (!bytes.empty())
        pieces_.emplace_back(bytes.data(), bytes.size());
}

void LinkFilePieces::AddString(const LinkString& string, bool unicode)
{
    if (!string.changed && string.unicode == unicode) {
        Hold(U16Field(string.count));
        Point(string.stored);
        return;
    }
    // A changed string, or an ANSI one in a link whose strings have become
    // Unicode: its value with its true count.
    Bytes converted = U16Field(static_cast<WORD>(string.text.size()));
    for (char16_t unit : string.text)
        AppendU16(converted, unit);
    Hold(std::move(converted));
}

}  // namespace shell32
