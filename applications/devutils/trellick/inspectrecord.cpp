/*
 * Reads the bytes of one shell link section by section and writes them as one JSON record. A
 * LinkRecord walks the file in storage order: the header's flags say which sections exist, and
 * each section moves next_ to where the following one starts. On the way the sections collect
 * facts, from which the target and the findings are written once the walk is over. The first
 * damage stops the reading but not the record, whose remaining keys are still written as null.
 */
#include "inspectrecord.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "frontend.h"
#include "inspectfacts.h"
#include "inspectfindings.h"
#include "inspecttarget.h"
#include "linkformat/datablockfields.h"
#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "linkformat/shellitemfields.h"
#include "linkformat/timefields.h"
#include "platform/kernel32.h"
#include "platform/shell32.h"
#include "platform/unicode.h"
#include "vocabulary.h"

namespace {

constexpr std::size_t LinkSniffSize = 20;  // HeaderSize and the class identifier
constexpr std::size_t CreationTimeOffset = 28;
constexpr std::size_t AccessTimeOffset = 36;
constexpr std::size_t WriteTimeOffset = 44;
constexpr std::size_t IDListSizeBytes = 2;
constexpr std::size_t LinkInfoSizeBytes = 4;
// Counted in characters, so a limited section takes up to 520 bytes in a Unicode link and 260 in
// an ANSI one.
constexpr std::size_t StringReadLimit = 260;
constexpr std::size_t OverlayHeadBytes = 16;

struct StringSection {
    // The header flag that says whether the section is stored at all.
    DWORD flag;
    const char* key;
    bool limited;  // read as Windows reads it: at most 260 characters
};

// The order is that of the sections in the file. Strings() finds each one where the one before
// ended, so a changed order would attach the values to the wrong keys.
constexpr StringSection StringSections[] = {
    {SLDF_HAS_NAME, "description", true},      {SLDF_HAS_RELPATH, "relative_path", true},
    {SLDF_HAS_WORKINGDIR, "working_directory", true}, {SLDF_HAS_ARGS, "arguments", false},
    {SLDF_HAS_ICONLOCATION, "icon_location", true},
};

// What stopped the reading, and the file offset of the part that failed. The section name is only
// pointed to, so it must be a string literal or live as long.
struct Damage {
    HRESULT result;
    const char* section;
    ULONGLONG offset;
};

// The path's bytes as text: UTF-8 decoded, any other byte as the four
// characters \xHH.
std::u16string PathText(const std::string& path)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::u16string text;
    for (std::size_t at = 0; at < path.size();) {
        char32_t codePoint;
        const std::size_t used = DecodeUtf8(path.data() + at, path.size() - at, codePoint);
        // The replacement character can come from bad bytes or be stored in the path itself; only
        // the exact three bytes EF BF BD are the real one. A lone byte FF therefore becomes the
        // four characters \xff.
        if (codePoint == ReplacementCharacter && !(used == 3 && path.compare(at, 3, "\xEF\xBF\xBD") == 0)) {
            for (std::size_t byte = at; byte < at + used; ++byte) {
                const auto value = static_cast<unsigned char>(path[byte]);
                text += u"\\x";
                text.push_back(static_cast<char16_t>(Digits[value >> 4]));
                text.push_back(static_cast<char16_t>(Digits[value & 0xF]));
            }
        } else {
            WCHAR units[2];
            text.append(units, static_cast<std::size_t>(EncodeUtf16(codePoint, units)));
        }
        // The loop relies on DecodeUtf8 reporting at least one byte used, for bad input as well.
        at += used;
    }
    return text;
}

// The low byte is the key and the high byte holds the modifiers. 0x0643 splits into key 0x43 and
// modifiers 0x06, which gives "Ctrl+Alt+C".
std::string HotKeyText(WORD hotKey)
{
    const BYTE key = hotKey & 0xFF, modifiers = hotKey >> 8;
    // Without a key there is no hot key, even if modifier bits are set.
    if (key == 0)
        return "";
    std::string text;
    if (modifiers & 0x02)
        text += "Ctrl+";
    if (modifiers & 0x04)
        text += "Alt+";
    if (modifiers & 0x01)
        text += "Shift+";
    // Eight bytes just fit the longest name, "NumLock", and its NUL.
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
    // The whole number is written beside the names, so bits without a row in the table still show.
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

// The state of one record in the making, used for a single call of Write. It borrows both the sink
// and the file, and bytes_ is a view into the file's buffer, so that buffer must not change or go
// away meanwhile.
class LinkRecord {
public:
    LinkRecord(JsonSink& sink, const InspectedFile& file)
        : sink_(sink), file_(file), bytes_(file.bytes.data(), file.bytes.size())
    {
    }

    // Each section writes its key: null when the file does not have it, or
    // when an earlier section was damaged; a damaged section keeps what came
    // before the damage.
    bool Write()
    {
        // The calls below follow the file's layout and cannot be swapped: Header sets flags_, the
        // later sections depend on next_, and Overlay needs the offset that ExtraData finds.
        sink_.BeginRecord();
        sink_.BeginObject();
        KeyText(sink_, "path", PathText(file_.path));
        KeyUnsigned(sink_, "size", file_.size);
        // A file that could not be read counts as damaged from the start, so its record has the
        // same keys as any other, with null sections.
        if (FAILED(file_.readResult))
            Fail(file_.readResult, "file", 0);
        Header();
        IDList();
        LinkInfo();
        Strings();
        ExtraData();
        Overlay();
        // Set after the last section that can fail and before WriteFindings, which reports it.
        facts_.damaged = damage_.has_value();
        WriteTarget(sink_, file_.bytes, facts_);
        WriteFindings(sink_, facts_);
        Error();
        sink_.EndObject();
        sink_.EndRecord();
        return !damage_;
    }

private:
    // The section's key; false, with null written, when it is not to be read.
    bool Begin(const char* key, bool present = true)
    {
        // The key is written in both cases, so the caller must write a value exactly when this
        // returns true.
        sink_.Key(key);
        if (damage_ || !present) {
            sink_.Null();
            return false;
        }
        return true;
    }

    // Would replace an earlier damage; the sections keep the first one by testing damage_ before
    // they read on.
    void Fail(HRESULT result, const char* section, ULONGLONG offset) { damage_ = Damage{result, section, offset}; }
    void FailWin32(DWORD error, const char* section, ULONGLONG offset)
    {
        Fail(HRESULT_FROM_WIN32(error), section, offset);
    }

    DWORD U32(std::size_t offset) const
    {
        DWORD value = 0;
        (void)bytes_.U32(offset, value);
        return value;
    }

    void Header();
    void IDList();
    void LinkInfo();
    void Volume(const BoundedBytes& volume);
    void Network(const BoundedBytes& network);
    void Strings();
    void ExtraData();
    void Overlay();
    void Error();

    JsonSink& sink_;
    const InspectedFile& file_;
    BoundedBytes bytes_;
    InspectFacts facts_;
    std::optional<Damage> damage_;
    // Zero until Header has read it, which makes every optional section absent.
    DWORD flags_ = 0;
    ULONGLONG next_ = LinkHeaderSize;  // where the next section starts
};

void LinkRecord::Header()
{
    if (!damage_) {
        GUID classId{};
        // Fewer than 20 bytes, or a wrong size or class identifier, mean that this is no link. A
        // file that starts correctly but ends inside the header is reported as cut short instead.
        const bool sniffed = bytes_.size() >= LinkSniffSize && U32(0) == LinkHeaderSize &&
                             bytes_.Guid(LinkClassIdOffset, classId) && classId == CLSID_ShellLink;
        if (!sniffed)
            FailWin32(ERROR_BAD_FORMAT, "header", 0);
        else if (bytes_.size() < LinkHeaderSize)
            FailWin32(ERROR_HANDLE_EOF, "header", 0);
    }
    if (!Begin("header"))
        return;
    sink_.BeginObject();
    flags_ = U32(LinkFlagsOffset);
    KeyFlagNames(sink_, "link_flags", flags_, LinkFlagNames, &NumberName::Value, &NumberName::Name);
    KeyFlagNames(sink_, "file_attributes", U32(LinkFileAttributesOffset), FileAttributeNames,
                 &FileAttributeName::value, &FileAttributeName::name);
    // A FILETIME is stored low half first: the halves 1 and 2 make 0x0000000200000001.
    auto fileTime = [&](std::size_t offset) { return U32(offset) | static_cast<ULONGLONG>(U32(offset + 4)) << 32; };
    KeyFileTime(sink_, "creation_time", fileTime(CreationTimeOffset));
    KeyFileTime(sink_, "access_time", fileTime(AccessTimeOffset));
    KeyFileTime(sink_, "write_time", fileTime(WriteTimeOffset));
    KeyUnsigned(sink_, "file_size", U32(LinkFileSizeOffset));
    // The index is signed, so 0xFFFFFFFF is written as -1.
    KeySigned(sink_, "icon_index", static_cast<INT>(U32(LinkIconIndexOffset)));
    facts_.showCommand = U32(LinkShowCommandOffset);
    KeyValueName(sink_, "show_command", facts_.showCommand, ShowCommandName(facts_.showCommand));
    WORD hotKey = 0;
    (void)bytes_.U16(LinkHotkeyOffset, hotKey);
    sink_.Key("hot_key");
    sink_.BeginObject();
    KeyUnsigned(sink_, "value", hotKey);
    sink_.Key("text");
    sink_.Ascii(HotKeyText(hotKey));
    sink_.EndObject();
    sink_.EndObject();
}

void LinkRecord::IDList()
{
    WORD size = 0;
    BoundedBytes list;
    const bool present = (flags_ & SLDF_HAS_ID_LIST) != 0;
    // Tested before Begin, so that a list cut short gives null rather than an object with nothing
    // in it. The size field does not count its own two bytes.
    if (!damage_ && present && (!bytes_.U16(next_, size) || !bytes_.Part(next_ + IDListSizeBytes, size, list)))
        FailWin32(ERROR_HANDLE_EOF, "target_id_list", next_);
    if (!Begin("target_id_list", present))
        return;
    sink_.BeginObject();
    KeyUnsigned(sink_, "size", size);
    sink_.Key("items");
    // The object is already open here, so it is still closed below and keeps the items written
    // before the damage.
    if (!WriteShellItems(sink_, list, next_ + IDListSizeBytes))
        FailWin32(ERROR_INVALID_DATA, "target_id_list", next_);
    sink_.EndObject();
    if (list.size() > 0) {
        // The shell walks a list until it meets a zero end marker. The copy gets one appended, so
        // the walk ends inside the buffer even when the stored list lacks its own.
        std::vector<BYTE> terminated(list.data(), list.data() + list.size());
        terminated.resize(terminated.size() + IDListEndMarkerSize, 0);
        WCHAR path[MaxTargetPathChars];
        // A list whose items were found damaged is not passed to the shell.
        if (!damage_ && SHGetPathFromIDListEx(reinterpret_cast<PCIDLIST_ABSOLUTE>(terminated.data()), path,
                                              MaxTargetPathChars, GPFIDL_DEFAULT))
            facts_.sources.push_back({"id_list", path});
    }
    next_ += IDListSizeBytes + size;
}

// A string of a LinkInfo part: the UTF-16 one when its offset is given, else
// the ANSI one; offsets inside the part's header name no string.
std::u16string PartString(const BoundedBytes& part, DWORD headerSize, DWORD ansiOffset, DWORD wideOffset)
{
    // A wide offset other than zero decides alone: if it points into the header, the text is empty
    // and the ANSI string is not tried. An ANSI offset of zero also gives empty text.
    if (wideOffset != 0)
        return wideOffset >= headerSize ? Utf16TextAt(part, wideOffset, part.size()) : std::u16string();
    return ansiOffset >= headerSize ? AnsiTextAt(part, ansiOffset, part.size()) : std::u16string();
}

// Null says that the part does not apply, while an empty string says that it applies but has no
// text.
void KeyPartString(FieldSink& sink, std::string_view key, bool present, const std::u16string& text)
{
    sink.Key(key);
    if (present)
        sink.Text(text);
    else
        sink.Null();
}

void LinkRecord::Volume(const BoundedBytes& volume)
{
    sink_.BeginObject();
    DWORD driveType = 0, serial = 0, labelOffset = 0, labelOffsetUnicode = 0;
    (void)volume.U32(DriveTypeField, driveType);
    (void)volume.U32(DriveSerialNumberField, serial);
    (void)volume.U32(VolumeLabelOffsetField, labelOffset);
    // This one value is a marker instead of a position: it says that the real offset is in the
    // Unicode field that follows.
    if (labelOffset == VolumeLabelOffsetForUnicode)
        (void)volume.U32(VolumeLabelOffsetUnicodeField, labelOffsetUnicode);
    KeyValueName(sink_, "drive_type", driveType, DriveTypeName(driveType));
    KeyUnsigned(sink_, "serial", serial);
    KeyText(sink_, "label", PartString(volume, VolumeIDHeaderSize, labelOffset, labelOffsetUnicode));
    sink_.EndObject();
}

void LinkRecord::Network(const BoundedBytes& network)
{
    sink_.BeginObject();
    DWORD flags = 0, netNameOffset = 0, deviceNameOffset = 0, provider = 0, netNameUnicode = 0, deviceNameUnicode = 0;
    (void)network.U32(NetworkLinkFlagsField, flags);
    (void)network.U32(NetNameOffsetField, netNameOffset);
    (void)network.U32(DeviceNameOffsetField, deviceNameOffset);
    (void)network.U32(NetworkProviderTypeField, provider);
    // The two Unicode offsets exist only when the strings begin beyond the basic header. Without
    // this test, the first bytes of the share's name would be read as offsets.
    if (netNameOffset > NetworkLinkHeaderSize) {
        (void)network.U32(NetNameOffsetUnicodeField, netNameUnicode);
        (void)network.U32(DeviceNameOffsetUnicodeField, deviceNameUnicode);
    }
    KeyUnsigned(sink_, "flags", flags);
    KeyText(sink_, "net_name", PartString(network, NetworkLinkHeaderSize, netNameOffset, netNameUnicode));
    KeyPartString(sink_, "device_name", (flags & ValidDevice) != 0,
                  PartString(network, NetworkLinkHeaderSize, deviceNameOffset, deviceNameUnicode));
    if (flags & ValidNetType)
        KeyValueName(sink_, "provider_type", provider, NetworkProviderName(provider));
    else
        KeyAsciiOrNull(sink_, "provider_type", nullptr);
    sink_.EndObject();
}

void LinkRecord::LinkInfo()
{
    DWORD size = 0;
    BoundedBytes info;
    const bool present = (flags_ & SLDF_HAS_LINK_INFO) != 0;
    if (!damage_ && present) {
        // Unlike the item list's size, this one counts its own four bytes, so the part starts at
        // next_ itself and a size below 4 is impossible.
        if (!bytes_.U32(next_, size) || !bytes_.Part(next_, size, info))
            FailWin32(ERROR_HANDLE_EOF, "link_info", next_);
        else if (size < LinkInfoSizeBytes)
            FailWin32(ERROR_INVALID_DATA, "link_info", next_);
    }
    if (!Begin("link_info", present))
        return;
    sink_.BeginObject();
    DWORD headerSize = 0, infoFlags = 0, volumeOffset = 0, baseOffset = 0, networkOffset = 0, suffixOffset = 0,
          baseUnicode = 0, suffixUnicode = 0;
    (void)info.U32(LinkInfoHeaderSizeField, headerSize);
    (void)info.U32(LinkInfoFlagsField, infoFlags);
    (void)info.U32(VolumeIDOffsetField, volumeOffset);
    (void)info.U32(LocalBasePathOffsetField, baseOffset);
    (void)info.U32(CommonNetworkRelativeLinkOffsetField, networkOffset);
    (void)info.U32(CommonPathSuffixOffsetField, suffixOffset);
    // A shorter header has no Unicode offsets; what lies there is already data.
    if (headerSize >= LinkInfoHeaderSizeWithUnicode) {
        (void)info.U32(LocalBasePathOffsetUnicodeField, baseUnicode);
        (void)info.U32(CommonPathSuffixOffsetUnicodeField, suffixUnicode);
    }
    const bool local = (infoFlags & VolumeIDAndLocalBasePath) != 0;
    const bool remote = (infoFlags & CommonNetworkRelativeLinkAndPathSuffix) != 0;
    KeyUnsigned(sink_, "size", size);
    KeyUnsigned(sink_, "header_size", headerSize);
    KeyUnsigned(sink_, "flags", infoFlags);
    sink_.Key("volume");
    BoundedBytes volume;
    // The part handed on runs to the end of LinkInfo, not to the end given by the volume's own
    // size field.
    if (local && volumeOffset >= LinkInfoHeaderSize && info.Part(volumeOffset, info.size() - volumeOffset, volume))
        Volume(volume);
    else
        sink_.Null();
    const std::u16string base = PartString(info, LinkInfoHeaderSize, baseOffset, baseUnicode);
    const std::u16string suffix = PartString(info, LinkInfoHeaderSize, suffixOffset, suffixUnicode);
    KeyPartString(sink_, "local_base_path", local, base);
    sink_.Key("network");
    BoundedBytes network;
    std::u16string netName;
    DWORD netNameOffset = 0, netNameUnicode = 0;
    if (remote && networkOffset >= LinkInfoHeaderSize && info.Part(networkOffset, info.size() - networkOffset, network)) {
        Network(network);
        (void)network.U32(NetNameOffsetField, netNameOffset);
        if (netNameOffset > NetworkLinkHeaderSize)
            (void)network.U32(NetNameOffsetUnicodeField, netNameUnicode);
        netName = PartString(network, NetworkLinkHeaderSize, netNameOffset, netNameUnicode);
    } else {
        sink_.Null();
    }
    KeyText(sink_, "common_path_suffix", suffix);
    // The whole target: the local base path and the suffix, else the share's
    // name and the suffix.
    std::u16string path;
    // A separator is added only where one is needed: "C:\" and "a.txt" give "C:\a.txt", and
    // "C:\dir" and "a.txt" give "C:\dir\a.txt". An empty suffix leaves the base as it is.
    if (local && !base.empty())
        path = suffix.empty() || base.back() == u'\\' ? base + suffix : base + u'\\' + suffix;
    else if (remote && !netName.empty())
        path = suffix.empty() ? netName : netName + u'\\' + suffix;
    KeyText(sink_, "path", path);
    sink_.EndObject();
    if (!path.empty())
        facts_.sources.push_back({"link_info", path});
    next_ += size;
}

void LinkRecord::Strings()
{
    if (!Begin("strings"))
        return;
    const bool unicode = (flags_ & SLDF_UNICODE) != 0;
    const std::size_t unitSize = unicode ? 2 : 1;
    sink_.BeginObject();
    for (const StringSection& section : StringSections) {
        sink_.Key(section.key);
        WORD count = 0;
        BoundedBytes stored;
        // Also reached for the sections after a damaged one, which keeps all five keys in the
        // object.
        if (damage_ || !(flags_ & section.flag)) {
            sink_.Null();
            continue;
        }
        // A count of 300 gives 260 characters for a limited section but 300 for the arguments.
        const std::size_t characters =
            !bytes_.U16(next_, count) ? 0 : section.limited && count > StringReadLimit ? StringReadLimit : count;
        if (!bytes_.U16(next_, count) || !bytes_.Part(next_ + 2, characters * unitSize, stored)) {
            FailWin32(ERROR_HANDLE_EOF, "strings", next_);
            sink_.Null();
            continue;
        }
        // A limited section's value ends at its first NUL, and the last of a
        // full read is never part of it: Windows reads it as the terminator.
        // The arguments are read whole, NULs and all.
        std::size_t length = characters;
        if (section.limited) {
            if (length == StringReadLimit)
                --length;
            // A unit is NUL when its first and last bytes are both zero. In ANSI text they are the
            // same byte; in UTF-16 the second test keeps U+0100, stored as 00 01, from ending the
            // string.
            for (std::size_t index = 0; index < length; ++index)
                if (stored.data()[index * unitSize] == 0 && stored.data()[index * unitSize + unitSize - 1] == 0) {
                    length = index;
                    break;
                }
        }
        // Records the characters consumed, not the shorter length of the value, since the
        // cut-string finding compares them with the count.
        StringSectionFacts facts{section.key, count, characters, {}};
        if (unicode) {
            facts.value.resize(length);
            for (std::size_t index = 0; index < length; ++index) {
                WORD unit = 0;
                (void)stored.U16(index * 2, unit);
                facts.value[index] = unit;
            }
        } else {
            BoundedBytes text;
            (void)stored.Part(0, length, text);
            facts.value = AnsiText(text);
        }
        sink_.BeginObject();
        KeyText(sink_, "value", facts.value);
        KeyUnsigned(sink_, "count", count);
        KeyUnsigned(sink_, "read", characters);
        sink_.EndObject();
        facts_.strings.push_back(std::move(facts));
        // Moves on by what was read, not by what was claimed. A limited Unicode section that
        // claims 300 characters advances 522 bytes, so the next section is read from inside its
        // last 40 characters.
        next_ += 2 + characters * unitSize;
    }
    sink_.EndObject();
    if (const StringSectionFacts* relative = facts_.String("relative_path"))
        facts_.sources.push_back({"relative_path", relative->value});
}

void LinkRecord::ExtraData()
{
    if (!Begin("extra_data"))
        return;
    sink_.BeginArray();
    for (;;) {
        DWORD size, signature;
        // Cannot wrap: the earlier sections move next_ only over bytes that they found in the
        // file, and after any damage this code is not reached.
        const ULONGLONG left = bytes_.size() - next_;
        if (left == 0)
            break;  // the list may end with the file, without a terminal block
        if (!bytes_.U32(next_, size)) {
            FailWin32(ERROR_HANDLE_EOF, "extra_data", next_);
            break;
        }
        // A size this small ends the list. Only the size field itself is stepped over, and
        // whatever follows it becomes the overlay.
        if (size < TerminalBlockLimit) {
            next_ += sizeof size;
            if (next_ < bytes_.size())
                facts_.overlayOffset = next_;
            break;
        }
        BoundedBytes block;
        // Too big for a terminal block but too small to hold both size and signature. Past this
        // test and the next, the signature is known to lie inside the block.
        if (size < DataBlockHeaderSize) {
            FailWin32(ERROR_INVALID_DATA, "extra_data", next_);
            break;
        }
        if (!bytes_.Part(next_, size, block)) {
            FailWin32(ERROR_HANDLE_EOF, "extra_data", next_);
            break;
        }
        (void)block.U32(DataBlockSignatureField, signature);
        sink_.BeginObject();
        KeyUnsigned(sink_, "offset", next_);
        KeyUnsigned(sink_, "size", size);
        KeyUnsigned(sink_, "signature", signature);
        // On failure the block's object is still closed with its offset, size and signature; the
        // loop ends further down.
        if (!WriteDataBlockFields(sink_, signature, block, next_))
            FailWin32(ERROR_INVALID_DATA, "extra_data", next_);
        sink_.EndObject();
        // A block too short to reach the Unicode text adds no facts, so its two texts are not
        // compared.
        if (signature == EXP_SZ_LINK_SIG || signature == EXP_SZ_ICON_SIG) {
            if (block.size() > ExpSzWideOffset)
                facts_.environments.push_back({signature, AnsiTextAt(block, ExpSzAnsiOffset, MAX_PATH),
                                               Utf16TextAt(block, ExpSzWideOffset, MAX_PATH)});
        }
        next_ += size;
        if (damage_)
            break;
    }
    sink_.EndArray();
    // Of the two texts the Unicode one is preferred, and the ANSI one serves when it is empty. The
    // icon block names no target and is not a source.
    if (const EnvironmentBlockFacts* environment = facts_.Environment(EXP_SZ_LINK_SIG))
        facts_.sources.push_back(
            {"environment", environment->unicode.empty() ? environment->ansi : environment->unicode});
}

// What the bytes after the terminal block are, by their magic.
const char* OverlayKind(const BoundedBytes& overlay)
{
    struct Magic {
        std::string_view bytes;
        const char* kind;
    };
    // The lengths are spelled out because some of the patterns contain zero bytes, at which a
    // plain literal would end. An overlay shorter than a pattern does not match it.
    static constexpr Magic Magics[] = {
        {{"MZ", 2}, "PE"},
        {{"PK\x03\x04", 4}, "ZIP"},
        {{"MSCF", 4}, "CAB"},
        {{"L\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 20}, "LNK"},
        {{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8}, "OLE"},
    };
    const std::string_view bytes(reinterpret_cast<const char*>(overlay.data()), overlay.size());
    for (const Magic& magic : Magics)
        if (bytes.starts_with(magic.bytes))
            return magic.kind;
    return nullptr;
}

void LinkRecord::Overlay()
{
    if (!Begin("overlay", facts_.overlayOffset.has_value()))
        return;
    const BoundedBytes overlay = bytes_.From(static_cast<SIZE_T>(*facts_.overlayOffset));
    // At most 16 bytes are shown; an overlay of 5 bytes is shown whole. The kind is judged from
    // the full overlay, since the longest pattern needs 20 bytes.
    const BoundedBytes head = overlay.size() > OverlayHeadBytes ? BoundedBytes(overlay.data(), OverlayHeadBytes) : overlay;
    sink_.BeginObject();
    KeyUnsigned(sink_, "offset", *facts_.overlayOffset);
    KeyUnsigned(sink_, "size", overlay.size());
    KeyHex(sink_, "head", head);
    KeyAsciiOrNull(sink_, "kind", OverlayKind(overlay));
    sink_.EndObject();
}

void LinkRecord::Error()
{
    sink_.Key("error");
    if (!damage_) {
        sink_.Null();
        return;
    }
    // Room for "0x", eight digits and the NUL: ERROR_HANDLE_EOF, for example, appears as
    // 0x80070026.
    char result[11];
    std::snprintf(result, sizeof result, "0x%08X", static_cast<unsigned>(damage_->result));
    sink_.BeginObject();
    sink_.Key("result");
    sink_.Ascii(result);
    KeyText(sink_, "message", SystemMessage(damage_->result));
    sink_.Key("section");
    sink_.Ascii(damage_->section);
    KeyUnsigned(sink_, "offset", damage_->offset);
    sink_.EndObject();
}

}  // namespace

// True only when no section was damaged; Inspection turns a false into the exit status 1.
bool WriteInspectRecord(JsonSink& sink, const InspectedFile& file)
{
    return LinkRecord(sink, file).Write();
}
