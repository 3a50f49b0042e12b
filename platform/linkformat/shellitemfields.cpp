/*
 * Turns an item ID list into an array with one object for each item, stepping by the 16-bit size
 * that starts each item. WriteShellItems writes the offset, size and type, then WriteKindFields
 * picks a decoder by the type byte. The decoders read all they need before they write, so when one
 * returns false the item can still be written as hex under the kind that DataKind gives. An item
 * that cannot be decoded therefore does not end the walk; only a bad size does.
 */
#include "linkformat/shellitemfields.h"

#include "linkformat/fileentryextension.h"
#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "linkformat/timefields.h"

namespace {

// File entries: size, DOS modification date-time and attributes before the 8.3 name.
constexpr std::size_t FileEntrySizeOffset = 4;
// Two words: the date at 8 and the time at 10, just before the attributes at 12.
constexpr std::size_t FileEntryModifiedOffset = 8;  // DOS date, then time
constexpr std::size_t FileEntryAttributesOffset = 12;
constexpr WORD DirectoryAttribute = 0x10;
constexpr BYTE DirectoryItemBit = 0x01;

// This type and the two below are compared with the whole type byte, not with a masked part of it.
constexpr BYTE ControlPanelItemType = 0x71;
constexpr std::size_t ControlPanelGuidOffset = 14;
constexpr BYTE UriItemType = 0x61;
constexpr BYTE DelegateItemType = 0x74;

// The shell's display name comes first, then the known folder's canonical name; a GUID in neither
// table gives null, and its "clsid" field still identifies it.
void KeyFolderName(FieldSink& sink, const GUID& folder)
{
    sink.Key("name");
    if (const char16_t* display = ShellFolderDisplayName(folder))
        sink.Text(display);
    else if (const char* known = KnownFolderName(folder))
        sink.Ascii(known);
    else
        sink.Null();
}

bool WriteGuidFolder(FieldSink& sink, const BoundedBytes& item, const char* kind, std::size_t guidOffset)
{
    GUID folder;
    // A GUID that runs past the item is refused before any field is written.
    if (!item.Guid(guidOffset, folder))
        return false;
    KeyAsciiOrNull(sink, "kind", kind);
    KeyGuid(sink, "clsid", folder);
    KeyFolderName(sink, folder);
    return true;
}

bool WriteVolume(FieldSink& sink, const BoundedBytes& item)
{
    BoundedBytes name;
    if (!item.Narrow(DriveItemTextOffset, name))
        return false;
    KeyAsciiOrNull(sink, "kind", "volume");
    KeyText(sink, "name", AnsiText(name));
    return true;
}

bool WriteFileEntry(FieldSink& sink, const BoundedBytes& item, BYTE type)
{
    DWORD size;
    WORD date, time, attributes;
    std::u16string shortName;
    BoundedBytes narrowName;
    if (!item.U32(FileEntrySizeOffset, size) || !item.U16(FileEntryModifiedOffset, date) ||
        !item.U16(FileEntryModifiedOffset + 2, time) || !item.U16(FileEntryAttributesOffset, attributes))
        return false;
    // This bit of the type decides whether the short name is read as wide or as ANSI characters;
    // both end up as UTF-16 text.
    if (type & FileSystemWideShortName) {
        if (!item.Wide(FileSystemItemNameOffset, shortName))
            return false;
    } else {
        if (!item.Narrow(FileSystemItemNameOffset, narrowName))
            return false;
        shortName = AnsiText(narrowName);
    }
    KeyAsciiOrNull(sink, "kind", "file_entry");
    KeyText(sink, "short_name", shortName);
    // Either mark is enough: type 0x31 is a directory by its low bit whatever its attributes, and
    // type 0x32 is one when its attributes hold 0x10.
    KeyBool(sink, "is_directory", (type & DirectoryItemBit) != 0 || (attributes & DirectoryAttribute) != 0);
    KeyUnsigned(sink, "file_attributes", attributes);
    KeyUnsigned(sink, "file_size", size);
    KeyDosDateTime(sink, "modified", date, time);
    // Comes last because its fields add to those above in the same object.
    WriteFileEntryExtension(sink, item);
    return true;
}

bool WriteNetwork(FieldSink& sink, const BoundedBytes& item)
{
    BYTE flags;
    BoundedBytes location, description, comments;
    SIZE_T next;
    if (!item.Byte(NetworkItemFlagsOffset, flags) || !item.Narrow(NetworkItemNameOffset, location, &next))
        return false;
    // The order matters: `next` must pass the description before the comments are read. Without
    // the description flag, `next` stays put and the comments are read right after the location. A
    // flagged text that cannot be read becomes null and does not reject the item.
    const bool described = (flags & NetworkHasDescription) && item.Narrow(next, description, &next);
    const bool commented = (flags & NetworkHasComment) && item.Narrow(next, comments, &next);
    KeyAsciiOrNull(sink, "kind", "network");
    KeyUnsigned(sink, "flags", flags);
    KeyText(sink, "location", AnsiText(location));
    sink.Key("description");
    if (described)
        sink.Text(AnsiText(description));
    else
        sink.Null();
    sink.Key("comments");
    if (commented)
        sink.Text(AnsiText(comments));
    else
        sink.Null();
    return true;
}

// The kind's own fields; false when the item is not of a shape this decoder knows.
bool WriteKindFields(FieldSink& sink, const BoundedBytes& item, BYTE type)
{
    // The GUID kinds and the control panel are tested before the broader class bits, and a failed
    // read there returns at once without trying the classes.
    const BYTE guidType = type & GuidItemTypeBits;
    if (guidType == RootItemType)
        return WriteGuidFolder(sink, item, "root_folder", GuidItemGuidOffset);
    // A namespace item of another size goes on to the switch, where the volume case turns it away.
    if (guidType == NamespaceItemType && item.size() == GuidItemSize)
        return WriteGuidFolder(sink, item, "shell_folder", GuidItemGuidOffset);
    if (type == ControlPanelItemType)
        return WriteGuidFolder(sink, item, "control_panel", ControlPanelGuidOffset);
    switch (type & ItemClassBits) {
    case DriveItemClass:
        return guidType != NamespaceItemType && WriteVolume(sink, item);
    case FileSystemItemClass:
        // An item that ends where its name should start has no name to read and is left as data.
        return item.size() > FileSystemItemNameOffset && WriteFileEntry(sink, item, type);
    case NetworkItemClass:
        return WriteNetwork(sink, item);
    default:
        return false;
    }
}

// Called only for items that WriteKindFields refused, so a file entry whose fields do not fit is
// "unknown" here too.
const char* DataKind(BYTE type)
{
    if (type == UriItemType)
        return "uri";
    if (type == DelegateItemType)
        return "delegate";
    if ((type & GuidItemTypeBits) == NamespaceItemType)
        return "users_files";
    return "unknown";
}

}  // namespace

// `fileOffset` is where the list starts in the file: with a list at 78, the item at 20 in it is
// reported at 98.
bool WriteShellItems(FieldSink& sink, const BoundedBytes& list, ULONGLONG fileOffset)
{
    sink.BeginArray();
    WORD size;
    SIZE_T offset = 0;
    bool whole = false;
    while (list.U16(offset, size)) {
        if (size == 0) {
            whole = true;
            break;
        }
        BoundedBytes item;
        BYTE type;
        // The size must reach past the type byte, which also rules out a step too small to move
        // on. Breaking here leaves `offset` at the bad item, before the end of the list, so the
        // result is false.
        if (size <= ItemTypeOffset || !list.Part(offset, size, item) || !item.Byte(ItemTypeOffset, type))
            break;
        sink.BeginObject();
        KeyUnsigned(sink, "offset", fileOffset + offset);
        KeyUnsigned(sink, "size", size);
        KeyUnsigned(sink, "type", type);
        // A decoder that finds the item malformed has written nothing yet.
        if (!WriteKindFields(sink, item, type)) {
            KeyAsciiOrNull(sink, "kind", DataKind(type));
            // Only the size is left out, so the hex begins with the type byte.
            KeyHex(sink, "data", item.From(sizeof(WORD)));
        }
        sink.EndObject();
        offset += size;
    }
    sink.EndArray();
    // A list may also end exactly at its last item, without an end marker.
    return whole || offset == list.size();
}
