/*
 * Reads a counted string: a 16-bit character count, then that many units of one or two bytes. The
 * policy decides whether the count is held to WindowsStringLimit, and the section keeps both the
 * stored count and the one used.
 */
#include "linkformat/stringsections.h"

#include <algorithm>

namespace linkformat {

namespace {

// How many of a limited read's characters make its value: those before the
// first NUL, and never the last of a full read, which ends the text.
std::size_t LimitedTextLength(const BoundedBytes& stored, std::size_t unitSize)
{
    std::size_t length = stored.size() / unitSize;
    if (length == WindowsStringLimit)
        --length;
    // A unit is NUL when its first and last bytes are zero; for one-byte text both indexes name
    // the same byte.
    for (std::size_t index = 0; index < length; ++index)
        if (stored.data()[index * unitSize] == 0 && stored.data()[index * unitSize + unitSize - 1] == 0)
            return index;
    return length;
}

}  // namespace

std::size_t StringReadCount(WORD count, StringReadPolicy policy)
{
    return policy == StringReadPolicy::AsWindows ? std::min<std::size_t>(count, WindowsStringLimit) : count;
}

std::optional<StringSection> ReadStringSection(const BoundedBytes& file, std::size_t offset, bool unicode,
                                               StringReadPolicy policy)
{
    std::optional<WORD> count = file.U16(offset);
    if (!count)
        return std::nullopt;
    StringSection section;
    section.offset = offset;
    section.count = *count;
    section.unicode = unicode;
    section.readCount = StringReadCount(*count, policy);
    const std::size_t unitSize = unicode ? 2 : 1;
    // Only the characters to be read must lie within the file; if they don't, there is no partial
    // section.
    std::optional<BoundedBytes> stored = file.Part(offset + sizeof(WORD), unitSize * section.readCount);
    if (!stored)
        return std::nullopt;
    section.stored = *stored;
    // Without the Windows policy the value keeps every character, embedded NULs included.
    const std::size_t length =
        policy == StringReadPolicy::AsWindows ? LimitedTextLength(*stored, unitSize) : section.readCount;
    section.value = Decode(BoundedBytes(stored->data(), length * unitSize), section.StoredText().encoding);
    return section;
}

}  // namespace linkformat
