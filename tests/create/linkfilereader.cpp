#include "linkfilereader.h"

namespace createtest {

unsigned U16At(const Bytes& bytes, size_t offset)
{
    return offset + 2 <= bytes.size() ? bytes[offset] | bytes[offset + 1] << 8 : 0;
}

unsigned U32At(const Bytes& bytes, size_t offset)
{
    return offset + 4 <= bytes.size() ? U16At(bytes, offset) | U16At(bytes, offset + 2) << 16 : 0;
}

namespace {

std::string WideText(const Bytes& bytes, size_t offset, size_t units)
{
    std::u16string text;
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
    if (bytes.size() < 76)
        return std::nullopt;
    LinkFile link;
    link.flags = U32At(bytes, 20);
    link.iconIndex = static_cast<int>(U32At(bytes, 56));
    link.showCommand = static_cast<int>(U32At(bytes, 60));
    size_t at = 76;
    if (link.flags & 0x1) {
        const size_t size = U16At(bytes, at);
        if (at + 2 + size > bytes.size())
            return std::nullopt;
        link.idList.assign(bytes.begin() + at + 2, bytes.begin() + at + 2 + size);
        for (size_t item = 0; item + 2 <= size && U16At(link.idList, item) != 0; item += U16At(link.idList, item))
            link.items.push_back(U16At(link.idList, item));
        at += 2 + size;
    }
    if (link.flags & 0x2) {
        const size_t size = U32At(bytes, at);
        if (size < 4 || at + size > bytes.size())
            return std::nullopt;
        at += size;
    }
    const bool unicode = link.flags & 0x80;
    const char* names[] = {"NAME", "RELPATH", "WORKINGDIR", "ARGS", "ICONLOCATION"};
    for (unsigned i = 0; i < 5; ++i) {
        if (!(link.flags & (0x4u << i)))
            continue;
        const size_t count = U16At(bytes, at);
        const size_t size = unicode ? 2 * count : count;
        if (at + 2 + size > bytes.size())
            return std::nullopt;
        link.strings[names[i]] = unicode ? WideText(bytes, at + 2, count)
                                         : std::string(bytes.begin() + at + 2, bytes.begin() + at + 2 + count);
        at += 2 + size;
    }
    while (at + 4 <= bytes.size()) {
        const size_t size = U32At(bytes, at);
        if (size < 8 || at + size > bytes.size())
            break;
        link.blocks[U32At(bytes, at + 4)].assign(bytes.begin() + at, bytes.begin() + at + size);
        at += size;
    }
    return link;
}

std::string ExpAnsiPath(const Bytes& block)
{
    std::string text;
    for (size_t i = 8; i < 268 && i < block.size() && block[i] != 0; ++i)
        text.push_back(static_cast<char>(block[i]));
    return text;
}

std::string ExpWidePath(const Bytes& block) { return WideText(block, 268, 260); }

}  // namespace createtest
