/*
 * Takes a link file apart by moving one offset forward through its sections. The order is fixed,
 * because a section's start is known from the sizes of those before it, and the header's flags
 * tell which optional ones to expect. The field readers and Slice do the bounds checks, so a cut
 * file gives what was read up to the cut instead of an error.
 */
#include "linkreader.h"

#include <algorithm>

namespace testsupport {

unsigned U16At(const Bytes& bytes, std::size_t offset)
{
    return offset + 2 <= bytes.size() ? bytes[offset] | bytes[offset + 1] << 8 : 0;
}

unsigned long U32At(const Bytes& bytes, std::size_t offset)
{
    // The upper half is widened before the shift, so a set top bit stays a plain value bit.
    return offset + 4 <= bytes.size() ? U16At(bytes, offset) | static_cast<unsigned long>(U16At(bytes, offset + 2)) << 16
                                      : 0;
}

std::u16string WideAt(const Bytes& bytes, std::size_t offset)
{
    std::u16string text;
    for (std::size_t at = offset; at + 2 <= bytes.size() && U16At(bytes, at) != 0; at += 2)
        text.push_back(static_cast<char16_t>(U16At(bytes, at)));
    return text;
}

namespace {

constexpr std::size_t HeaderSize = 76;
// The order matters: entry i belongs to flag 0x4 << i, and the strings lie in the file in this
// same order.
const char* const StringNames[] = {"NAME", "RELPATH", "WORKINGDIR", "ARGS", "ICONLOCATION"};

// The bytes [offset, offset + size) as far as the file holds them.
Bytes Slice(const Bytes& file, std::size_t offset, std::size_t size)
{
    const std::size_t end = std::min(offset + size, file.size());
    return offset < end ? Bytes(file.begin() + offset, file.begin() + end) : Bytes{};
}

// UTF-16 text ends at its first NUL even when the section is longer. Narrow text is taken byte for
// byte, with no conversion and with NULs kept.
std::string Text(const Bytes& section, bool unicode)
{
    if (!unicode)
        return std::string(section.begin(), section.end());
    std::u16string text;
    for (std::size_t at = 0; at + 2 <= section.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(U16At(section, at));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return U8(text);
}

}  // namespace

LinkSections ReadLinkSections(const Bytes& file)
{
    LinkSections link;
    if (file.size() < HeaderSize)
        return link;
    // The size field and the class ID fill the first 20 bytes, so the flags follow at 20.
    link.flags = U32At(file, 20);
    link.iconIndex = static_cast<int>(U32At(file, 56));
    link.showCommand = static_cast<int>(U32At(file, 60));
    std::size_t at = HeaderSize;
    if (link.flags & HasIDList) {
        const std::size_t size = U16At(file, at);
        link.idList = Slice(file, at + 2, size);
        // An item's size includes its own two bytes. The test for 0 finds the end marker and also
        // keeps the loop from standing still.
        for (std::size_t item = 0; item + 2 <= link.idList.size() && U16At(link.idList, item) != 0;
             item += U16At(link.idList, item))
            link.items.push_back(U16At(link.idList, item));
        // The stored size leaves out its own two bytes, hence the extra 2.
        at += 2 + size;
        if (at > file.size())
            return link;
    }
    if (link.flags & HasLinkInfo) {
        const std::size_t size = U32At(file, at);
        link.linkInfo = Slice(file, at, size);
        // This size does count its own four bytes, so anything below 4 cannot be stepped over.
        if (size < 4 || at + size > file.size())
            return link;
        at += size;
    }
    const bool unicode = link.flags & IsUnicode;
    for (unsigned i = 0; i < 5; ++i) {
        // The flags run 0x4, 0x8, 0x10, 0x20, 0x40. A string whose flag is clear takes no bytes,
        // so the offset stays.
        if (!(link.flags & (0x4u << i)))
            continue;
        const std::size_t count = U16At(file, at);
        // The count is in characters: 5 of them take 10 bytes as UTF-16 and 5 as narrow text.
        const std::size_t size = unicode ? 2 * count : count;
        if (at + 2 + size > file.size())
            return link;
        link.strings[StringNames[i]] = Text(Slice(file, at + 2, size), unicode);
        at += 2 + size;
    }
    // Set before the blocks are read, so a broken block list still leaves the file whole.
    link.whole = true;
    link.stringsEnd = at;
    // A size below 4 is the terminal block; one below a block's header, or
    // past the end, ends the list without one.
    while (at + 4 <= file.size()) {
        const std::size_t size = U32At(file, at);
        if (size < 4) {
            link.terminalEnd = at + 4;
            break;
        }
        if (size < 8 || at + size > file.size())
            break;
        // The offset counts from the start of the file, so BlockBytes must be given the same
        // bytes.
        link.blocks.push_back({at, size, U32At(file, at + 4)});
        at += size;
    }
    return link;
}

Bytes BlockBytes(const Bytes& file, const LinkSections::Block& block) { return Slice(file, block.offset, block.size); }

}  // namespace testsupport
