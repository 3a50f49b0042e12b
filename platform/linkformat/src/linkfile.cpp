/*
 * Splits a link file into its sections: header, target ID list, link info, strings, extra data
 * blocks and whatever follows them. ReadLinkFileSections checks the size and the header, then
 * ReadSections walks the rest with one running offset, guided by the header's flags. Results go
 * straight into the LinkFileSections being filled, so everything read before the first damage is
 * kept beside the record of that damage. The LinkReading argument decides how strictly the
 * signature, the link info size and the string lengths are treated.
 */
#include "linkformat/linkfile.h"

#include <algorithm>

#include "linkformat/propertystore.h"
#include "platform/results.h"

namespace linkformat {

namespace {

// The size counts its own field, so a consistent one is at least 4.
constexpr std::size_t LinkInfoSizeFieldBytes = sizeof(DWORD);

using Damage = LinkFileSections::Damage;

// For a section that the file ends inside of, in contrast to Invalid, whose bytes are there but
// contradict themselves.
Damage Past(LinkSection section, std::size_t offset)
{
    return {section, offset, HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)};
}

Damage Invalid(LinkSection section, std::size_t offset)
{
    return {section, offset, HRESULT_FROM_WIN32(ERROR_INVALID_DATA)};
}

// Whether the parts of a block that holds structures of its own fit it.
bool IsWholeInside(const DataBlock& block)
{
    switch (block.signature) {
    case EXP_PROPERTYSTORAGE_SIG:
        return IsWholePropertyStore(ReadPropertyStoreData(block));
    case EXP_VISTA_ID_LIST_SIG:
        // A list that ends with its bytes and has no marker still passes; only one cut inside an
        // item fails.
        return ReadVistaIdList(block).Measure().end != IdListEnd::Cut;
    default:
        return true;
    }
}

// The header's damage: a file shorter than a header whose bytes, as far as
// they go, are those that start every link header (its size and class) is a
// link cut short; any other is not a link.
Damage HeaderDamage(const BoundedBytes& file)
{
    constexpr std::size_t SniffedBytes = LinkClassIdOffset + sizeof(CLSID);
    const HeaderBytes link = WriteHeader(NewHeader());
    // The prefix compared is at most 4 + 16 = 20 bytes. A 10-byte file is compared over its 10
    // bytes, and an empty one over none, which matches and counts as a link cut short.
    const std::size_t compared = file.size() < SniffedBytes ? file.size() : SniffedBytes;
    const bool cutShort = file.size() < LinkHeaderSize && std::equal(file.data(), file.data() + compared, link.data());
    return {LinkSection::Header, 0, HRESULT_FROM_WIN32(cutShort ? ERROR_HANDLE_EOF : ERROR_BAD_FORMAT)};
}

// Reads the sections after the header; the first damage ends the reading,
// damage inside a block aside.
std::optional<Damage> ReadSections(const BoundedBytes& file, LinkReading reading, LinkFileSections& sections)
{
    const DWORD flags = sections.header->LinkFlags;
    // Sections after the header have no offsets of their own. Each begins where the one before
    // ended, so a wrong step here would shift all that follow.
    std::size_t at = LinkHeaderSize;
    if (flags & SLDF_HAS_ID_LIST) {
        std::optional<WORD> size = file.U16(at);
        if (!size)
            return Past(LinkSection::TargetIdList, at);
        // A damaged list keeps the items read whole before the damage.
        const std::optional<BoundedBytes> list = file.Part(at + sizeof(WORD), *size);
        const IdListView view(list.value_or(file.From(at + sizeof(WORD))), at + sizeof(WORD));
        sections.idList = view;
        sections.items = DecodeShellItems(view);
        // The stored size is kept even when it reaches past the end of the file, so it can exceed
        // the bytes in the view.
        sections.idListSize = *size;
        if (!list) {
            sections.idListEnd = IdListSectionEnd::PastEnd;
            return Past(LinkSection::TargetIdList, at);
        }
        if (view.Measure().end == IdListEnd::Cut) {
            sections.idListEnd = IdListSectionEnd::Cut;
            return Invalid(LinkSection::TargetIdList, at);
        }
        // A list of 100 bytes at 76 puts the next section at 76 + 2 + 100 = 178.
        at += sizeof(WORD) + *size;
    }
    if (flags & SLDF_HAS_LINK_INFO) {
        std::optional<DWORD> size = file.U32(at);
        if (size && *size < LinkInfoSizeFieldBytes) {
            if (reading == LinkReading::AsWindows)
                return Invalid(LinkSection::LinkInfo, at);
            // The other readings step over just the size field and go on: a stored size of 2 is
            // treated as 4.
            size = static_cast<DWORD>(LinkInfoSizeFieldBytes);
        }
        std::optional<BoundedBytes> bytes = size ? file.Part(at, *size) : std::nullopt;
        if (!bytes)
            return Past(LinkSection::LinkInfo, at);
        sections.linkInfoOffset = at;
        sections.linkInfoBytes = *bytes;
        // This can come out empty for a structure too small for its header. The reading goes on
        // all the same, because the size alone locates the next section.
        sections.linkInfo = LinkInfoView::Read(*bytes);
        at += *size;
    }
    const bool unicode = (flags & SLDF_UNICODE) != 0;
    // The index is shared by the flags, the policies and the results, so these arrays must keep
    // the order in which the strings are stored.
    for (int kind = 0; kind < StringSectionCount; ++kind) {
        if ((flags & StringSectionFlags[kind]) == 0)
            continue;
        const StringReadPolicy policy = reading == LinkReading::AsWindows ? WindowsReadPolicy[kind] : StringReadPolicy::Whole;
        std::optional<StringSection> section = ReadStringSection(file, at, unicode, policy);
        if (!section)
            return Past(LinkSection::Strings, at);
        sections.strings[kind] = section;
        at = section->End();
    }
    const DataBlockListView blocks(file.From(at), at);
    sections.blocks = blocks;
    std::size_t wholeBytes = 0;
    for (const DataBlock& block : blocks) {
        // The first block with damage inside is noted and the walk continues, since the block's
        // own size still leads to the next one.
        if (!sections.blockDamage && !IsWholeInside(block))
            sections.blockDamage = Invalid(LinkSection::ExtraData, block.offset);
        wholeBytes += block.size;
    }
    // The block sizes add up to the place where the list stopped, from which the kind of ending is
    // read.
    sections.blocksEnd = blocks.EndAfter(wholeBytes);
    switch (sections.blocksEnd.kind) {
    case DataBlockListEnd::Terminal:
        // The terminal block is a bare 4-byte size field: with one at 500, the overlay starts at
        // 504.
        sections.overlayOffset = sections.blocksEnd.offset + sizeof(DWORD);
        sections.overlay = file.From(sections.overlayOffset);
        return std::nullopt;
    case DataBlockListEnd::EndOfBytes:
        // A list that simply ends with the file is accepted without a terminal block, and the
        // overlay is then empty.
        sections.overlayOffset = file.size();
        return std::nullopt;
    case DataBlockListEnd::Cut:
        return Past(LinkSection::ExtraData, sections.blocksEnd.offset);
    case DataBlockListEnd::TooSmall:
        break;
    }
    return Invalid(LinkSection::ExtraData, sections.blocksEnd.offset);
}

}  // namespace

LinkFileSections ReadLinkFileSections(const BoundedBytes& file, LinkReading reading)
{
    LinkFileSections sections;
    if (file.size() > MaxLinkFileBytes) {
        sections.damage = Damage{LinkSection::File, 0, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)};
        return sections;
    }
    sections.header = ReadHeader(file);
    // The Stored reading does not ask whether the bytes look like a link, so a short file is just
    // one that ends too early.
    if (!sections.header && reading == LinkReading::Stored) {
        sections.damage = Past(LinkSection::Header, 0);
        return sections;
    }
    if (!sections.header || (reading == LinkReading::AsWindows && !HasShellLinkSignature(file))) {
        sections.damage = HeaderDamage(file);
        return sections;
    }
    sections.damage = ReadSections(file, reading, sections);
    return sections;
}

}  // namespace linkformat
