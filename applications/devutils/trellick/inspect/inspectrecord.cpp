/*
 * Writes the record of one link through a field sink and, on the way, gathers the facts that its
 * target and findings are worked out from. LinkRecord::Write parses the bytes once into sections_,
 * fixes the code page, and then lets one method for each section write its key and add to facts_.
 * The order matters: text needs the code page first, and the target and findings need the facts of
 * the sections before them. The first damage found, kept in damage_, decides which sections become
 * null, what the error object says and whether the result is true.
 */
#include "inspectrecord.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "inspectfacts.h"
#include "inspectfilefields.h"
#include "overlayfields.h"
#include "inspectfindings.h"
#include "inspecttarget.h"
#include "datablockfields.h"
#include "errorfields.h"
#include "idlistpath.h"
#include "linkcodepage.h"
#include "linkformat/datablocks.h"
#include "linkformat/header.h"
#include "linkformat/linkfile.h"
#include "linkformat/linkinfo.h"
#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "shellitemfields.h"
#include "linkformat/stringsections.h"
#include "linkformat/timefields.h"
#include "platform/shell32.h"
#include "vocabulary.h"

using namespace linkformat;

namespace {

// The string sections' keys, by kind.
constexpr const char* StringSectionKeys[StringSectionCount] = {"description", "relative_path", "working_directory",
                                                               "arguments", "icon_location"};

// The low byte is the key and the high byte the modifiers: 0x0341 has key 0x41 and modifiers 0x03,
// so it reads "Ctrl+Shift+A". Keys 0x70 to 0x87 become F1 to F24, and a key without a name here is
// shown as hex.
std::string HotKeyText(WORD hotKey)
{
    const BYTE key = hotKey & 0xFF, modifiers = hotKey >> 8;
    // Modifiers without a key give no text; the record's numeric value still shows them.
    if (key == 0)
        return "";
    std::string text;
    if (modifiers & 0x02)
        text += "Ctrl+";
    if (modifiers & 0x04)
        text += "Alt+";
    if (modifiers & 0x01)
        text += "Shift+";
    // Just large enough for the longest name, "NumLock", with its NUL; a longer one would be cut
    // by snprintf.
    char name[8];
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        name[0] = static_cast<char>(key), name[1] = 0;
    else if (key >= 0x70 && key <= 0x87)
        std::snprintf(name, sizeof name, "F%d", key - 0x70 + 1);
    else if (key == 0x90)
        std::snprintf(name, sizeof name, "NumLock");
    else if (key == 0x91)
        std::snprintf(name, sizeof name, "Scroll");
    else
        std::snprintf(name, sizeof name, "0x%02X", key);
    return text + name;
}

// {value, names}: the names of the table's bits that the value has.
template <class Row, std::size_t Count, class Value, class Name>
void KeyFlagNames(FieldSink& sink, std::string_view key, DWORD value, const Row (&table)[Count], Value Row::*bit,
                  Name Row::*name)
{
    // Bits that no row names show only in the number, which is why the raw value is written beside
    // the names.
    sink.Key(key);
    sink.BeginObject();
    KeyUnsigned(sink, "value", value);
    sink.Key("names");
    sink.BeginArray();
    for (const Row& row : table)
        if (value & row.*bit)
            sink.Ascii(row.*name);
    sink.EndArray();
    sink.EndObject();
}

// The key of each section, in the order of the file.
const char* SectionKey(LinkSection section)
{
    switch (section) {
    case LinkSection::File:
        return "file";
    case LinkSection::Header:
        return "header";
    case LinkSection::TargetIdList:
        return "target_id_list";
    case LinkSection::LinkInfo:
        return "link_info";
    case LinkSection::Strings:
        return "strings";
    case LinkSection::ExtraData:
        return "extra_data";
    }
    return "file";
}

// Good for one Write: the facts, the damage and the seen flags build up in the object and are not
// reset. It holds references to the sink and the link and a pointer to the file, so these must
// outlive it.
class LinkRecord {
public:
    // `file` names the file the link is, when it is one; else the link is
    // embedded in another file and its record goes without the file's keys.
    LinkRecord(FieldSink& sink, LinkBytes& link, const InspectedFile* file)
        : sink_(sink), link_(link), file_(file), bytes_(link.bytes.data(), link.bytes.size())
    {
        facts_.strings.reserve(StringSectionCount);
        facts_.sources.reserve(TargetSourceKinds);
    }

    // Each section writes its key: null when the file does not have it, or
    // when an earlier section was damaged; a damaged section keeps what came
    // before the damage.
    bool Write()
    {
        sink_.BeginObject();
        if (file_) {
            KeyText(sink_, "path", PathText(file_->path));
            WritePathBytes(sink_, file_->path);
        }
        KeyAsciiOrNull(sink_, "kind", "link");
        KeyUnsigned(sink_, "size", link_.size);
        if (file_)
            WriteFileSystem(sink_, file_->fileSystem);
        // After a failed read nothing is parsed: sections_ stays empty, so the section keys come
        // out null, and the error names the section "file" at offset 0.
        if (FAILED(link_.readResult))
            damage_ = {link_.readResult, LinkSection::File, 0};
        else
            ReadSections();
        // Has to come before any text of the link is decoded, since the methods below and
        // GatherSectionFacts take the page from the sink.
        CodePage();
        GatherSectionFacts(sections_, sink_.CodePage(), facts_);
        Header();
        IDList();
        LinkInfo();
        Strings();
        ExtraData();
        Overlay();
        // These two can differ: damaged follows the first damage of any kind that FirstDamage
        // reports, while loadable looks at sections_.damage and the read result alone. Both must
        // be set before FindingsOf sees the facts.
        facts_.damaged = damage_.has_value();
        facts_.loadable = !sections_.damage && SUCCEEDED(link_.readResult);
        // The record's own view of the bytes is given up here; nothing below reads bytes_, and
        // WriteTarget is handed link_.bytes itself.
        bytes_ = linkformat::BoundedBytes();
        // Comes after the section methods because they fill facts_.sources, the candidate paths of
        // the target.
        WriteTarget(sink_, link_.bytes, sections_, facts_);
        // Kept in the caller's LinkBytes as well as written, so that whoever called
        // WriteLinkRecord can still use them afterwards.
        link_.findings = FindingsOf(facts_);
        WriteFindings(sink_, link_.findings);
        Error();
        sink_.EndObject();
        return !damage_;
    }

private:
    // Besides the parser's damage this can hold a failed read, which belongs to no parsed section.
    struct Damage {
        HRESULT result;
        LinkSection section;
        std::size_t offset;
    };

    // The sections as the shell's loader reads them, and the first damage.
    void ReadSections()
    {
        sections_ = ReadLinkFileSections(bytes_);
        if (const std::optional<LinkFileSections::Damage> damage = sections_.FirstDamage())
            damage_ = {damage->result, damage->section, damage->offset};
    }

    // The section's key; false, with null written, when the file does not have
    // it or an earlier section was damaged.
    bool Begin(LinkSection section, bool present)
    {
        sink_.Key(SectionKey(section));
        // Compares enumerators, so LinkSection must stay in file order. The damaged section itself
        // passes: with damage in LinkInfo, link_info is written with what was read, while strings
        // and extra_data become null. After true the caller owes the key a value.
        if (!present || (damage_ && damage_->section < section)) {
            sink_.Null();
            return false;
        }
        return true;
    }

    void CodePage();
    void Header();
    void IDList();
    void LinkInfo();
    void Volume(const VolumeView& volume);
    void Network(const NetworkView& network);
    void Strings();
    void ExtraData();
    // The source that a known or special folder block names, if any.
    void FolderSource(const DataBlock& block, const BlockContents& contents);
    void Overlay();
    void Error();

    FieldSink& sink_;
    LinkBytes& link_;
    const InspectedFile* file_;
    // A view into link_.bytes, not a copy.
    linkformat::BoundedBytes bytes_;
    LinkFileSections sections_;
    InspectFacts facts_;
    std::optional<Damage> damage_;
    // One flag for each kind of folder block, set by FolderSource at the first block of that kind.
    bool knownFolderSeen_ = false;
    bool specialFolderSeen_ = false;
};

// The code page of the link's narrow text, which every text after it is
// decoded in.
void LinkRecord::CodePage()
{
    const LinkCodePage codePage = ChooseLinkCodePage(sections_, link_.codePage);
    // Stays set on the sink when the record is done; nothing here puts an earlier page back.
    sink_.SetCodePage(codePage.value);
    sink_.Key("code_page");
    sink_.BeginObject();
    KeyUnsigned(sink_, "value", codePage.value);
    KeyAsciiOrNull(sink_, "source", codePage.source);
    sink_.EndObject();
}

void LinkRecord::Header()
{
    const std::optional<linkformat::SHELL_LINK_HEADER>& header = sections_.header;
    // A damaged header counts as absent. Begin alone would let it through, as it stops only for
    // damage in an earlier section.
    if (!Begin(LinkSection::Header, header && !(damage_ && damage_->section == LinkSection::Header)))
        return;
    sink_.BeginObject();
    KeyFlagNames(sink_, "link_flags", header->LinkFlags, LinkFlagNames, &NumberName::Value, &NumberName::Name);
    KeyFlagNames(sink_, "file_attributes", header->FileAttributes, FileAttributeNames, &FileAttributeName::value,
                 &FileAttributeName::name);
    // The high half is widened to 64 bits before the shift, as shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 0x100000002.
    auto ticks = [](const FILETIME& time) { return time.dwLowDateTime | static_cast<ULONGLONG>(time.dwHighDateTime) << 32; };
    KeyFileTime(sink_, "creation_time", ticks(header->CreationTime));
    KeyFileTime(sink_, "access_time", ticks(header->AccessTime));
    KeyFileTime(sink_, "write_time", ticks(header->WriteTime));
    KeyUnsigned(sink_, "file_size", header->FileSize);
    KeySigned(sink_, "icon_index", header->IconIndex);
    // Set only when the header is written; otherwise the fact keeps its initial value.
    facts_.showCommand = header->ShowCommand;
    KeyValueName(sink_, "show_command", header->ShowCommand, ShowCommandName(header->ShowCommand));
    sink_.Key("hot_key");
    sink_.BeginObject();
    KeyUnsigned(sink_, "value", header->HotKey);
    sink_.Key("text");
    sink_.Ascii(HotKeyText(header->HotKey));
    sink_.EndObject();
    sink_.EndObject();
}

void LinkRecord::IDList()
{
    if (!Begin(LinkSection::TargetIdList, sections_.idList.has_value()))
        return;
    const IdListView& list = *sections_.idList;
    // Indexed by the numeric value of idListEnd, so the names must keep the order of that enum.
    static constexpr const char* Ends[] = {"terminal", "cut", "past_end"};
    sink_.BeginObject();
    KeyUnsigned(sink_, "size", sections_.idListSize);
    sink_.Key("items");
    WriteShellItems(sink_, sections_.items, list);
    KeyAsciiOrNull(sink_, "end", Ends[static_cast<int>(sections_.idListEnd)]);
    sink_.EndObject();
    // A damaged list gets here too, since Begin stops only for earlier damage; IdListPath decides
    // whether it still yields a path. Sources are added in the order of the methods, this one
    // first.
    if (std::optional<std::u16string> path = IdListPath(sections_))
        facts_.sources.push_back({"id_list", std::move(*path)});
}

// A text that a LinkInfo part names, up to its NUL or the end of the part.
std::u16string PartText(const std::optional<TextAt>& text, UINT codePage)
{
    // A missing text and an empty one look the same after this, so callers that must tell them
    // apart test before calling.
    return text ? text->UpTo(NoCharacterLimit, codePage) : std::u16string();
}

// A field the bytes may end before: its value, or null.
void KeyUnsignedOrNull(FieldSink& sink, std::string_view key, std::optional<DWORD> value)
{
    sink.Key(key);
    value ? sink.Unsigned(*value) : sink.Null();
}

// The structure's own offsets as it states them, so that one pointing outside
// it shows; the Unicode ones are null in the shorter header, which has none.
void LinkInfoOffsets(FieldSink& sink, const LinkInfoView& info)
{
    const bool unicode = info.HasUnicodeOffsets();
    sink.Key("offsets");
    sink.BeginObject();
    KeyUnsigned(sink, "volume_id", info.VolumeIDOffset());
    KeyUnsigned(sink, "local_base_path", info.LocalBasePathOffset());
    KeyUnsigned(sink, "network", info.NetworkOffset());
    KeyUnsigned(sink, "common_path_suffix", info.CommonPathSuffixOffset());
    KeyUnsignedOrNull(sink, "local_base_path_unicode", unicode ? info.LocalBasePathOffsetUnicode() : std::nullopt);
    KeyUnsignedOrNull(sink, "common_path_suffix_unicode", unicode ? info.CommonPathSuffixOffsetUnicode() : std::nullopt);
    sink.EndObject();
}

// Where the bytes end early, size and label_offset become null, but the drive type and serial fall
// back to 0. A 0 there can therefore mean either a stored zero or a field that was cut off.
void LinkRecord::Volume(const VolumeView& volume)
{
    sink_.BeginObject();
    KeyUnsignedOrNull(sink_, "size", volume.Size());
    const DWORD driveType = volume.DriveType().value_or(0);
    KeyValueName(sink_, "drive_type", driveType, DriveTypeName(driveType));
    KeyUnsigned(sink_, "serial", volume.SerialNumber().value_or(0));
    const std::optional<VolumeView::Label> label = volume.VolumeLabel();
    KeyUnsignedOrNull(sink_, "label_offset", volume.LabelOffset());
    sink_.Key("label");
    // Null means the volume has no label; a label whose text cannot be reached is written as an
    // empty string.
    if (label && label->present)
        sink_.Text(PartText(label->text, sink_.CodePage()));
    else
        sink_.Null();
    sink_.EndObject();
}

void LinkRecord::Network(const NetworkView& network)
{
    sink_.BeginObject();
    KeyUnsignedOrNull(sink_, "size", network.Size());
    // Flags that are cut off count as 0, which makes device_name and provider_type null below.
    const DWORD flags = network.Flags().value_or(0);
    KeyUnsigned(sink_, "flags", flags);
    const std::optional<NetworkView::Name> netName = network.NetName();
    KeyText(sink_, "net_name", netName ? PartText(netName->text, sink_.CodePage()) : std::u16string());
    // The flag decides, not the name's offset: without ValidDevice the device name is not even
    // looked up.
    const std::optional<NetworkView::Name> device = flags & linkformat::ValidDevice ? network.DeviceName() : std::nullopt;
    KeyTextOrNull(sink_, "device_name", device ? std::optional(PartText(device->text, sink_.CodePage())) : std::nullopt);
    const DWORD provider = network.ProviderType().value_or(0);
    if (flags & linkformat::ValidNetType)
        KeyValueName(sink_, "provider_type", provider, NetworkProviderName(provider));
    else
        KeyAsciiOrNull(sink_, "provider_type", nullptr);
    sink_.EndObject();
}

void LinkRecord::LinkInfo()
{
    if (!Begin(LinkSection::LinkInfo, sections_.linkInfoOffset.has_value()))
        return;
    sink_.BeginObject();
    KeyUnsigned(sink_, "size", sections_.linkInfoBytes.size());
    // A structure shorter than its header names nothing.
    const std::optional<LinkInfoView>& info = sections_.linkInfo;
    // Without a view of the structure, its parts and offsets are null, yet the object is still
    // written with its size, so a stub differs from a link without the section.
    const std::optional<VolumeView> volume = info ? info->Volume() : std::nullopt;
    const std::optional<NetworkView> network = info ? info->Network() : std::nullopt;
    sink_.Key("header_size");
    info ? sink_.Unsigned(info->HeaderSize()) : sink_.Null();
    sink_.Key("flags");
    info ? sink_.Unsigned(info->Flags()) : sink_.Null();
    if (info)
        LinkInfoOffsets(sink_, *info);
    else
        KeyAsciiOrNull(sink_, "offsets", nullptr);
    sink_.Key("volume");
    volume ? Volume(*volume) : sink_.Null();
    // Two levels of absence: the outer one means the structure has no such field and gives null,
    // the inner one means the field is there but its text is not, and gives an empty string. The
    // base path also needs the flag tested below.
    const std::optional<std::optional<TextAt>> base = info ? info->LocalBasePath() : std::nullopt;
    KeyTextOrNull(sink_, "local_base_path",
                  base && info->HasVolumeAndLocalBasePath() ? std::optional(PartText(*base, sink_.CodePage()))
                                                            : std::nullopt);
    sink_.Key("network");
    network ? Network(*network) : sink_.Null();
    const std::optional<std::optional<TextAt>> suffix = info ? info->CommonPathSuffix() : std::nullopt;
    KeyTextOrNull(sink_, "common_path_suffix", suffix ? std::optional(PartText(*suffix, sink_.CodePage())) : std::nullopt);
    const std::u16string path = info ? info->Path(sink_.CodePage()) : std::u16string();
    KeyText(sink_, "path", path);
    sink_.EndObject();
    // An empty path is no candidate for the target, though the record still shows it as an empty
    // string.
    if (!path.empty())
        facts_.sources.push_back({"link_info", path});
}

void LinkRecord::Strings()
{
    // Needs just a header: the object is written even if the link has no strings, with null for
    // each kind.
    if (!Begin(LinkSection::Strings, sections_.header.has_value()))
        return;
    sink_.BeginObject();
    for (int kind = 0; kind < StringSectionCount; ++kind) {
        sink_.Key(StringSectionKeys[kind]);
        const std::optional<StringSection>& section = sections_.strings[kind];
        if (!section) {
            sink_.Null();
            continue;
        }
        // Narrow text was read in the system's code page: the same bytes in the record's.
        const std::u16string value =
            section->unicode ? section->value
                             : DecodeAnsi(section->stored.Part(0, section->value.size()).value_or(BoundedBytes()),
                                          sink_.CodePage());
        sink_.BeginObject();
        KeyText(sink_, "value", value);
        // The count the file states and the count actually read are both written, so that a
        // difference between them shows.
        KeyUnsigned(sink_, "count", section->count);
        KeyUnsigned(sink_, "read", section->readCount);
        sink_.EndObject();
        // The extent runs from the section's offset to its end, so a finding can point at the
        // field in the file. The value stored is the one decoded in the record's code page.
        facts_.strings.push_back(
            {static_cast<StringSectionKind>(kind), section->count, section->readCount, value,
             {section->offset, section->End() - section->offset}});
    }
    sink_.EndObject();
    // Looked up in the facts just gathered, so it has to follow the loop. Unlike the link_info
    // path, an empty one is added too.
    if (const StringSectionFacts* relative = facts_.String(RelativePathString))
        facts_.sources.push_back({"relative_path", relative->value});
}

// The path that a folder block names: the folder's default location, then the
// names (as the shell shows them) of the ID list's items from the block's
// offset on (the folder's children). Nothing for a folder without a known
// location, an offset that is not where an item starts or the items end, or a
// child that is no file entry.
std::optional<std::u16string> FolderBlockPath(const char* location, const LinkFileSections& sections, DWORD offset)
{
    if (!location || !sections.idList)
        return std::nullopt;
    // Widened one char at a time, which is right for plain ASCII locations.
    std::u16string path(location, location + std::char_traits<char>::length(location));
    bool reached = false;
    for (const ShellItem& item : sections.items) {
        // Item offsets count from the start of the bytes, the block's offset from the start of the
        // list, so the base is taken off first.
        const std::size_t at = item.item.offset - sections.idList->BaseOffset();
        // Stays true once an item starts exactly at the offset. With items at 0, 20 and 45, offset
        // 20 appends the names of the second and third; offset 30 gives nothing, because the item
        // at 45 is past it and none matched.
        reached = reached || at == offset;
        if (at > offset && !reached)
            return std::nullopt;
        if (!reached)
            continue;
        const FileEntryShellItem* file = std::get_if<FileEntryShellItem>(&item.contents);
        if (!file)
            return std::nullopt;
        path += u'\\';
        path += file->DisplayName();
    }
    // An offset equal to the length of the items means that the folder itself is the target, so
    // its location is returned without children. Any other offset that was not reached is refused.
    if (!reached && sections.idList->Measure().itemBytes != offset)
        return std::nullopt;
    return path;
}

// The shell reads the first block of each kind of folder block; each walks
// the ID list once.
void LinkRecord::FolderSource(const DataBlock& block, const BlockContents& contents)
{
    // For any other signature this refers to the special folder's flag, but the test below returns
    // before it is changed.
    bool& seen = block.signature == EXP_KNOWN_FOLDER_SIG ? knownFolderSeen_ : specialFolderSeen_;
    if ((block.signature != EXP_KNOWN_FOLDER_SIG && block.signature != EXP_SPECIAL_FOLDER_SIG) || seen)
        return;
    // Set before the path is worked out, so a first block that gives no path still keeps later
    // ones of its kind from being used.
    seen = true;
    std::optional<std::u16string> path;
    const char* from = nullptr;
    if (const KnownFolderBlock* known = std::get_if<KnownFolderBlock>(&contents)) {
        path = FolderBlockPath(KnownFolderLocation(known->folderId), sections_, known->offset);
        from = "known_folder";
    } else if (const SpecialFolderBlock* special = std::get_if<SpecialFolderBlock>(&contents)) {
        path = FolderBlockPath(CsidlLocation(special->folderId), sections_, special->offset);
        from = "special_folder";
    }
    // Contents that are neither kind of folder block leave both path and name unset, and nothing
    // is added.
    if (path)
        facts_.sources.push_back({from, *path});
}

void LinkRecord::ExtraData()
{
    if (!Begin(LinkSection::ExtraData, sections_.blocks.has_value()))
        return;
    sink_.BeginArray();
    for (const DataBlock& block : *sections_.blocks) {
        sink_.BeginObject();
        KeyUnsigned(sink_, "offset", block.offset);
        KeyUnsigned(sink_, "size", block.size);
        KeyUnsigned(sink_, "signature", block.signature);
        // Decoded once and shared by the fields, the environment facts and the folder source
        // below.
        const BlockContents contents = DecodeBlock(block);
        (void)WriteDataBlockFields(sink_, block, contents);
        sink_.EndObject();
        const EnvironmentBlock* texts = std::get_if<EnvironmentBlock>(&contents);
        // A Darwin block can decode to the same type, but its texts are not taken as an
        // environment path.
        if (texts && block.signature != EXP_DARWIN_ID_SIG)
            facts_.environments.push_back(
                {block.signature, texts->ansi.UpTo(MAX_PATH, sink_.CodePage()), texts->unicode.UpTo(MAX_PATH),
                 {block.offset, block.size}});
        FolderSource(block, contents);
        // The record's blocks end at the first one damaged inside.
        if (sections_.blockDamage && block.offset == sections_.blockDamage->offset)
            break;
    }
    sink_.EndArray();
    // Waits until the blocks have been gathered. The Unicode text is preferred and the narrow one
    // used when that is empty. Other environment blocks stay in the facts without becoming a
    // source.
    if (const EnvironmentBlockFacts* environment = facts_.Environment(EXP_SZ_LINK_SIG))
        facts_.sources.push_back(
            {"environment", environment->unicode.empty() ? environment->ansi : environment->unicode});
}

// Does not go through Begin, so damage in an earlier section does not turn it into null here. The
// offset comes from the facts, the bytes from the sections; without an overlay the writer gets
// offset 0 and no bytes.
void LinkRecord::Overlay()
{
    if (facts_.overlay)
        WriteOverlay(sink_, facts_.overlay->offset, sections_.overlay);
    else
        WriteOverlay(sink_, 0, linkformat::BoundedBytes());
}

void LinkRecord::Error()
{
    sink_.Key("error");
    if (!damage_) {
        sink_.Null();
        return;
    }
    // Names the section by the same key the record uses for it, so a reader can go from the error
    // to the damaged part.
    WriteErrorObject(sink_, damage_->result, "section", SectionKey(damage_->section), damage_->offset);
}

}  // namespace

// For a link inside another file: the object goes into the record the caller has open, so the sink
// must be ready for a value. No record is begun or ended here, and path and file system are left
// out.
bool WriteLinkRecord(FieldSink& sink, LinkBytes& link)
{
    return LinkRecord(sink, link, nullptr).Write();
}

bool WriteInspectRecord(JsonSink& sink, InspectedFile& file)
{
    // Takes the bytes out of file, so callers must not use file.bytes afterwards. The path and
    // file system stay in place, and LinkRecord reads them through the pointer.
    LinkBytes link{std::move(file.bytes), file.size, file.readResult, {}, file.codePage};
    sink.BeginRecord();
    const bool whole = LinkRecord(sink, link, &file).Write();
    sink.EndRecord();
    // True only when the read succeeded and no section was damaged; a damaged link still gets a
    // complete record.
    return whole;
}
