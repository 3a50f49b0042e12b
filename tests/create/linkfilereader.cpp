/*
 * Turns a saved link's bytes into the fields the Create tests check: testsupport::ReadLinkSections
 * walks the sections, and each data block is copied out for the path readers.
 */
#include "linkfilereader.h"

namespace createtest {

namespace {

std::string WideText(const Bytes& bytes, size_t offset, size_t units)
{
    std::u16string text;
    // The bound admits only whole two-byte units, so a short block ends the text early.
    for (size_t i = 0; i < units && offset + 2 * i + 2 <= bytes.size(); ++i) {
        const char16_t unit = static_cast<char16_t>(U16At(bytes, offset + 2 * i));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return testsupport::U8(text);
}

}  // namespace

std::optional<LinkFile> ReadLinkFile(const Bytes& bytes)
{
    const testsupport::LinkSections sections = testsupport::ReadLinkSections(bytes);
    if (!sections.whole)
        return std::nullopt;
    LinkFile link;
    link.flags = sections.flags;
    link.iconIndex = sections.iconIndex;
    link.showCommand = sections.showCommand;
    link.idList = sections.idList;
    link.items = sections.items;
    link.strings = sections.strings;
    // Should a signature occur twice, the later block replaces the earlier.
    for (const testsupport::LinkSections::Block& block : sections.blocks)
        link.blocks[block.signature] = testsupport::BlockBytes(bytes, block);
    return link;
}

std::string ExpAnsiPath(const Bytes& block)
{
    std::string text;
    // The narrow field is 260 bytes, 8 to 267; the wide one follows.
    for (size_t i = 8; i < 268 && i < block.size() && block[i] != 0; ++i)
        text.push_back(static_cast<char>(block[i]));
    return text;
}

std::string ExpWidePath(const Bytes& block) { return WideText(block, 268, 260); }

}  // namespace createtest
