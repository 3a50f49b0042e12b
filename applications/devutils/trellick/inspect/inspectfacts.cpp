/*
 * Condenses the parsed sections of one link into an InspectFacts, which the findings later read to
 * compare one part with another. GatherSectionFacts is the entry: it stores the code page first,
 * because the item and share helpers decode narrow text with it, then takes the flags, the items,
 * the LinkInfo's share and malformed fields, and the overlay. Text is copied into strings that the
 * facts own, and places are kept as offset and size so that a finding can point at its bytes. The
 * lookups at the end return a pointer into the facts' vectors, or nullptr.
 */
#include "inspectfacts.h"

#include <cstring>

#include "linkformat/linklayout.h"
#include "overlaykind.h"
#include "platform/guids.h"

using namespace linkformat;

namespace {

// A Control Panel applet item (type 0x00): its signature, and its applet's
// file as UTF-16 text after the fields that follow it, which are four or five
// 32-bit words long as the shell wrote them.
constexpr BYTE AppletItemType = 0x00;
// Like the file offsets below, this counts from the start of the item's bytes.
constexpr std::size_t AppletSignatureOffset = 4;
constexpr DWORD AppletSignature = 0xFFFFFF38;
// The signature ends at 4 + 4 = 8. Four words of 4 bytes after it end at 24, five end at 28.
constexpr std::size_t AppletFileOffsets[] = {24, 28};

// The header sizes that Windows writes for a LinkInfo.
constexpr DWORD LinkInfoHeaderSizes[] = {LinkInfoHeaderSize, LinkInfoHeaderSizeWithUnicode};

// Only a folder item has a class ID to compare; for another kind get_if gives a null pointer and
// the answer is false.
bool IsControlPanel(const ShellItem& item)
{
    const FolderShellItem* folder = std::get_if<FolderShellItem>(&item.contents);
    return folder && std::memcmp(&folder->clsid, &CLSID_ControlPanel, sizeof(GUID)) == 0;
}

// Text that starts as a path does: a drive, "\\", a variable or a dot.
bool StartsAsPath(std::u16string_view text)
{
    // Keeps the reads of text[0] and text[1] in range. It also refuses a lone "." or "%", which is
    // too short to name a file.
    if (text.size() < 2)
        return false;
    const bool letter = (text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z');
    return (letter && text[1] == u':') || text.starts_with(u"\\\\") || text[0] == u'%' || text[0] == u'.';
}

// Takes the first of the two places whose text starts as a path. Where five words follow the
// signature, offset 24 holds the fifth word rather than the text, and the StartsAsPath test is
// what sends the loop on to 28.
std::optional<std::u16string> AppletFile(const IdListItem& item)
{
    if (item.Type() != AppletItemType || item.bytes.U32(AppletSignatureOffset) != AppletSignature)
        return std::nullopt;
    for (std::size_t offset : AppletFileOffsets)
        if (const std::optional<TerminatedBytes> file = item.bytes.Wide(offset)) {
            std::u16string text = DecodeUtf16(file->text);
            if (StartsAsPath(text))
                return text;
        }
    return std::nullopt;
}

void GatherItems(const LinkFileSections& sections, InspectFacts& facts)
{
    facts.items.reserve(sections.items.size());
    for (const ShellItem& item : sections.items) {
        // Sets the extent alone. The other members keep their defaults, so an item that is no file
        // entry has empty names.
        IdListItemFacts fact{{item.item.offset, item.item.bytes.size()}};
        if (const FileEntryShellItem* file = std::get_if<FileEntryShellItem>(&item.contents)) {
            fact.fileEntry = true;
            std::u16string scratch;
            // FileEntryShortName gets scratch to decode into. The fact holds its own string, so
            // nothing in it depends on scratch after this block.
            fact.shortName = FileEntryShortName(file->entry, file->shortName, facts.codePage, scratch);
            // Without an extension block, or without a long name in it, longName stays empty, and
            // the findings then go by the short name.
            if (file->entry.extension && file->entry.extension->longName)
                fact.longName = *file->entry.extension->longName;
        }
        fact.controlPanelRoot = IsControlPanel(item);
        // Tried on each item wherever it stands in the list; the finding for Control Panel items
        // checks that it comes below the Control Panel.
        fact.controlPanelFile = AppletFile(item.item);
        facts.items.push_back(std::move(fact));
    }
}

// The share and the device that the network part names.
void GatherMappedShare(const LinkInfoView& info, InspectFacts& facts)
{
    const std::optional<NetworkView> network = info.Network();
    // A flags field that cannot be read counts as 0, that is, as no valid device.
    if (!network || !(network->Flags().value_or(0) & ValidDevice))
        return;
    const std::optional<NetworkView::Name> share = network->NetName();
    const std::optional<NetworkView::Name> device = network->DeviceName();
    // The share is recorded only together with its device, as one without the other maps nothing.
    if (share && share->text && device && device->text)
        facts.mappedShare = MappedShare{share->text->UpTo(NoCharacterLimit, facts.codePage),
                                        device->text->UpTo(NoCharacterLimit, facts.codePage)};
}

// Each offset past the structure's size, a header size that Windows does not
// write, and a part whose size runs past the structure's rest.
void GatherMalformedLinkInfo(std::size_t at, const LinkInfoView& info, InspectFacts& facts)
{
    // Adds the LinkInfo's own place in the file to a field's place in the structure: with the
    // LinkInfo at 300, a field at 12 gets the extent {312, 4}.
    auto malformed = [&](const char* what, ULONGLONG value, std::size_t field) {
        facts.malformed.push_back({what, value, {at + field, sizeof(DWORD)}});
    };
    const DWORD size = info.Size();
    bool knownHeader = false;
    for (DWORD headerSize : LinkInfoHeaderSizes)
        knownHeader = knownHeader || info.HeaderSize() == headerSize;
    if (!knownHeader)
        malformed("LinkInfo's header size", info.HeaderSize(), LinkInfoHeaderSizeField);
    struct Offset {
        const char* what;
        std::optional<DWORD> value;
        std::size_t field;
    };
    // The two Unicode offsets are read only where the header has room for them; nullopt makes the
    // loop below skip them.
    const Offset offsets[] = {
        {"LinkInfo's volume ID offset", info.VolumeIDOffset(), VolumeIDOffsetField},
        {"LinkInfo's local base path offset", info.LocalBasePathOffset(), LocalBasePathOffsetField},
        {"LinkInfo's network part offset", info.NetworkOffset(), CommonNetworkRelativeLinkOffsetField},
        {"LinkInfo's common path suffix offset", info.CommonPathSuffixOffset(), CommonPathSuffixOffsetField},
        {"LinkInfo's Unicode local base path offset",
         info.HasUnicodeOffsets() ? info.LocalBasePathOffsetUnicode() : std::nullopt, LocalBasePathOffsetUnicodeField},
        {"LinkInfo's Unicode common path suffix offset",
         info.HasUnicodeOffsets() ? info.CommonPathSuffixOffsetUnicode() : std::nullopt,
         CommonPathSuffixOffsetUnicodeField},
    };
    // An offset of 0 is taken as a part that is not there. With a size of 100, an offset of 99
    // passes and 100 is recorded.
    for (const Offset& offset : offsets)
        if (offset.value && *offset.value != 0 && *offset.value >= size)
            malformed(offset.what, *offset.value, offset.field);
    if (const std::optional<VolumeView> volume = info.Volume()) {
        const std::optional<DWORD> volumeSize = volume->Size();
        // The offset is compared with the size first because the subtraction is unsigned and would
        // wrap for an offset past the end. With a size of 100 and an offset of 60, 40 bytes are
        // left, so a volume ID of 41 bytes is recorded.
        if (volumeSize && info.VolumeIDOffset() < size && *volumeSize > size - info.VolumeIDOffset())
            malformed("volume ID's size", *volumeSize, info.VolumeIDOffset() + VolumeIDSizeField);
    }
    if (const std::optional<NetworkView> network = info.Network()) {
        const std::optional<DWORD> networkSize = network->Size();
        // Tested in the same order as the volume ID. The place reported is that of the part's own
        // size field, hence the part's offset is added.
        if (networkSize && info.NetworkOffset() < size && *networkSize > size - info.NetworkOffset())
            malformed("network part's size", *networkSize, info.NetworkOffset() + NetworkLinkSizeField);
    }
}

}  // namespace

// The first section of the kind, or nullptr when the link has none. The pointer leads into the
// vector and does not outlive a change to it.
const StringSectionFacts* InspectFacts::String(StringSectionKind kind) const
{
    for (const StringSectionFacts& section : strings)
        if (section.kind == kind)
            return &section;
    return nullptr;
}

// When several blocks share a signature, the first one gathered is the one that callers see.
const EnvironmentBlockFacts* InspectFacts::Environment(DWORD signature) const
{
    for (const EnvironmentBlockFacts& block : environments)
        if (block.signature == signature)
            return &block;
    return nullptr;
}

// Compares the characters of the name, not the pointers, so a caller may pass its own literal.
const TargetSource* InspectFacts::Source(std::string_view from) const
{
    for (const TargetSource& source : sources)
        if (from == source.from)
            return &source;
    return nullptr;
}

void GatherSectionFacts(const LinkFileSections& sections, UINT codePage, InspectFacts& facts)
{
    facts.codePage = codePage;
    // Without a header linkFlags keeps its 0, and each flag reads as not set.
    if (sections.header)
        facts.linkFlags = sections.header->LinkFlags;
    GatherItems(sections, facts);
    // The view gives the values, the offset gives their places in the file; the LinkInfo is passed
    // over unless both are there.
    if (sections.linkInfo && sections.linkInfoOffset) {
        GatherMappedShare(*sections.linkInfo, facts);
        GatherMalformedLinkInfo(*sections.linkInfoOffset, *sections.linkInfo, facts);
    }
    // An empty overlay leaves the fact unset, which the finding for data after the end takes as
    // nothing to report.
    if (!sections.overlay.empty())
        facts.overlay = OverlayFacts{sections.overlayOffset, sections.overlay.size(), OverlayKind(sections.overlay),
                                     IsScriptText(sections.overlay)};
}
