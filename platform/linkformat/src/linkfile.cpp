#include "linkformat/linkfile.h"

namespace linkformat {

namespace {

constexpr std::size_t LinkInfoSizeFieldBytes = sizeof(DWORD);

using Damage = LinkFileSections::Damage;

// Reads the sections after the header; the first damage ends the reading.
std::optional<Damage> ReadSections(const BoundedBytes& file, LinkFileSections& sections)
{
    const DWORD flags = sections.header->LinkFlags;
    std::size_t at = LinkHeaderSize;
    if (flags & SLDF_HAS_ID_LIST) {
        std::optional<WORD> size = file.U16(at);
        std::optional<BoundedBytes> list = size ? file.Part(at + sizeof(WORD), *size) : std::nullopt;
        if (!list)
            return Damage{LinkSection::TargetIdList, at};
        const IdListView view(*list, at + sizeof(WORD));
        if (view.Measure().end == IdListEnd::Cut)
            return Damage{LinkSection::TargetIdList, at};
        sections.idList = view;
        at += sizeof(WORD) + *size;
    }
    if (flags & SLDF_HAS_LINK_INFO) {
        std::optional<DWORD> size = file.U32(at);
        std::optional<BoundedBytes> bytes =
            size && *size >= LinkInfoSizeFieldBytes ? file.Part(at, *size) : std::nullopt;
        if (!bytes)
            return Damage{LinkSection::LinkInfo, at};
        sections.linkInfoOffset = at;
        sections.linkInfoBytes = *bytes;
        sections.linkInfo = LinkInfoView::Read(*bytes);
        at += *size;
    }
    const bool unicode = (flags & SLDF_UNICODE) != 0;
    for (int kind = 0; kind < StringSectionCount; ++kind) {
        if ((flags & StringSectionFlags[kind]) == 0)
            continue;
        std::optional<StringSection> section = ReadStringSection(file, at, unicode, WindowsReadPolicy[kind]);
        if (!section)
            return Damage{LinkSection::Strings, at};
        sections.strings[kind] = section;
        at = section->End();
    }
    const DataBlockListView blocks(file.From(at), at);
    sections.blocks = blocks;
    sections.blocksEnd = blocks.End();
    switch (sections.blocksEnd.kind) {
    case DataBlockListEnd::Terminal:
        sections.overlayOffset = sections.blocksEnd.offset + sizeof(DWORD);
        sections.overlay = file.From(sections.overlayOffset);
        return std::nullopt;
    case DataBlockListEnd::EndOfBytes:
        sections.overlayOffset = file.size();
        return std::nullopt;
    case DataBlockListEnd::Cut:
    case DataBlockListEnd::TooSmall:
        break;
    }
    return Damage{LinkSection::ExtraData, sections.blocksEnd.offset};
}

}  // namespace

LinkFileSections ReadLinkFileSections(const BoundedBytes& file)
{
    LinkFileSections sections;
    if (file.size() > MaxLinkFileBytes) {
        sections.damage = Damage{LinkSection::File, 0};
        return sections;
    }
    sections.header = ReadHeader(file);
    if (!sections.header || !HasShellLinkSignature(file)) {
        sections.damage = Damage{LinkSection::Header, 0};
        return sections;
    }
    sections.damage = ReadSections(file, sections);
    return sections;
}

}  // namespace linkformat
