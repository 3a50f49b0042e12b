#include "shellitemfields.h"

#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "linkformat/propertystore.h"
#include "propertystorefields.h"

using namespace linkformat;

namespace {

constexpr BYTE PropertyViewItemType = 0x00;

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

// A file entry's fields, after its kind.
void WriteFileEntryFields(FieldSink& sink, const FileEntryItem& entry, const std::u16string& shortName)
{
    const FileEntryItem::Extension* extension = entry.extension ? &*entry.extension : nullptr;
    std::u16string scratch;
    KeyText(sink, "short_name", FileEntryShortName(entry, shortName, sink.CodePage(), scratch));
    KeyTextOrNull(sink, "long_name", extension ? extension->longName : std::nullopt);
    sink.Key("localized_name");
    if (extension && extension->localizedName)
        sink.Text(*extension->localizedName, NoCharacterLimit);
    else
        sink.Null();
    KeyBool(sink, "is_directory", entry.isDirectory);
    KeyUnsigned(sink, "file_attributes", entry.attributes);
    KeyUnsigned(sink, "file_size", entry.fileSize);
    KeyDosDateTime(sink, "modified", entry.modified);
    KeyDosDateTime(sink, "created", extension ? extension->created : DosDateTime{});
    KeyDosDateTime(sink, "accessed", extension ? extension->accessed : DosDateTime{});
    sink.Key("mft_entry");
    if (extension && extension->mftEntry)
        sink.Unsigned(*extension->mftEntry);
    else
        sink.Null();
    sink.Key("mft_sequence");
    if (extension && extension->mftSequence)
        sink.Unsigned(*extension->mftSequence);
    else
        sink.Null();
}

// The kind and the kind's own fields of each decoded item.
struct KindWriter {
    FieldSink& sink;
    const IdListItem& item;
    BYTE type;

    // The kind of an item kept as data.
    const char* DataKind() const
    {
        if (type == linkformat::UriItemType)
            return "uri";
        if (type == linkformat::DelegateItemType)
            return "delegate";
        if ((type & linkformat::GuidItemTypeBits) == linkformat::NamespaceItemType)
            return "users_files";
        return "unknown";
    }

    void operator()(std::monostate) const {}
    void operator()(const FolderShellItem& folder) const
    {
        static constexpr const char* Kinds[] = {"root_folder", "shell_folder", "control_panel"};
        KeyAsciiOrNull(sink, "kind", Kinds[folder.kind]);
        KeyGuid(sink, "clsid", folder.clsid);
        KeyFolderName(sink, folder.clsid);
    }
    void operator()(const VolumeShellItem& volume) const
    {
        KeyAsciiOrNull(sink, "kind", "volume");
        KeyText(sink, "name", volume.name);
    }
    void operator()(const FileEntryShellItem& file) const
    {
        KeyAsciiOrNull(sink, "kind", "file_entry");
        WriteFileEntryFields(sink, file.entry, file.shortName);
    }
    void operator()(const DelegateShellItem& delegate) const
    {
        KeyAsciiOrNull(sink, "kind", "delegate");
        KeyGuid(sink, "delegate_clsid", delegate.delegate.delegateClsid);
        KeyGuid(sink, "item_clsid", delegate.delegate.itemClsid);
        WriteFileEntryFields(sink, delegate.delegate.entry, delegate.shortName);
    }
    // The shell item was decoded in the system's code page: its narrow text
    // again in the record's.
    void operator()(const UriItem& decoded) const
    {
        const UriItem uri = ReadUriItem(item, sink.CodePage()).value_or(decoded);
        KeyAsciiOrNull(sink, "kind", "uri");
        KeyUnsigned(sink, "flags", uri.flags);
        KeyText(sink, "url", uri.url);
    }
    void operator()(const NetworkItem& decoded) const
    {
        const NetworkItem network = ReadNetworkItem(item, sink.CodePage()).value_or(decoded);
        KeyAsciiOrNull(sink, "kind", "network");
        KeyUnsigned(sink, "flags", network.flags);
        KeyText(sink, "location", network.location);
        KeyTextOrNull(sink, "description", network.description);
        KeyTextOrNull(sink, "comments", network.comments);
    }
};

// `folder_id` and `folder_name` of the known folder, both null for a GUID
// that names none or no GUID.
void KeyKnownFolder(FieldSink& sink, const std::optional<GUID>& folder)
{
    const char* name = folder ? KnownFolderName(*folder) : nullptr;
    sink.Key("folder_id");
    name ? sink.Guid(*folder) : sink.Null();
    KeyAsciiOrNull(sink, "folder_name", name);
}

// A users-files item names a known folder where a GUID item has its GUID: its
// ID and name, then the item's data.
void WriteUsersFiles(FieldSink& sink, const IdListItem& item)
{
    KeyAsciiOrNull(sink, "kind", "users_files");
    KeyKnownFolder(sink, item.bytes.Guid(GuidItemGuidOffset));
    KeyHex(sink, "data", item.Data());
}

// The first GUID at any offset of the bytes that names a known folder.
std::optional<GUID> KnownFolderIn(const BoundedBytes& bytes)
{
    for (std::size_t at = 0; at + sizeof(GUID) <= bytes.size(); ++at)
        if (const std::optional<GUID> guid = bytes.Guid(at); guid && KnownFolderName(*guid))
            return guid;
    return std::nullopt;
}

// A property view item (0x00) carries a serialized property store inside its
// bytes: the known folder that a GUID in it names, the store's storages, then
// the item's data. False for an item without a store.
bool WritePropertyView(FieldSink& sink, const ShellItem& item)
{
    if (item.type != PropertyViewItemType)
        return false;
    const BoundedBytes data = item.item.Data();
    const std::optional<BoundedBytes> store = FindPropertyStore(data);
    if (!store)
        return false;
    KeyAsciiOrNull(sink, "kind", "property_view");
    KeyKnownFolder(sink, KnownFolderIn(data));
    (void)WritePropertyStore(sink, *store);
    KeyHex(sink, "data", data);
    return true;
}

// A GUID item below the root (0x2E, of 20 bytes) whose GUID is a known
// folder's and no shell folder's: a users-files item.
bool NamesKnownFolder(const ShellItem& item)
{
    const FolderShellItem* folder = std::get_if<FolderShellItem>(&item.contents);
    return folder && folder->kind == FolderShellItem::Namespace && !ShellFolderDisplayName(folder->clsid) &&
           KnownFolderName(folder->clsid);
}

void WriteShellItem(FieldSink& sink, const ShellItem& item, bool inner = false);

// A delegate item whose inner item is no file entry: its CLSIDs and that item
// as `item`, written as the list's items are (one level: an inner delegate is
// not opened again). False when the item is not of a delegate's shape.
bool WriteDelegateParts(FieldSink& sink, const IdListItem& item, bool inner)
{
    const std::optional<DelegateParts> parts = inner ? std::nullopt : ReadDelegateParts(item);
    if (!parts)
        return false;
    KeyAsciiOrNull(sink, "kind", "delegate");
    KeyGuid(sink, "delegate_clsid", parts->delegateClsid);
    KeyGuid(sink, "item_clsid", parts->itemClsid);
    sink.Key("item");
    WriteShellItem(sink, DecodeShellItem(parts->inner), true);
    return true;
}

void WriteShellItem(FieldSink& sink, const ShellItem& item, bool inner)
{
    sink.BeginObject();
    KeyUnsigned(sink, "offset", item.item.offset);
    KeyUnsigned(sink, "size", item.item.Size());
    KeyUnsigned(sink, "type", item.type);
    const KindWriter writer{sink, item.item, item.type};
    if (NamesKnownFolder(item)) {
        WriteUsersFiles(sink, item.item);
    } else if (std::holds_alternative<std::monostate>(item.contents) && !WriteDelegateParts(sink, item.item, inner) &&
               !WritePropertyView(sink, item)) {
        const char* kind = writer.DataKind();
        if (std::string_view(kind) == "users_files") {
            WriteUsersFiles(sink, item.item);
        } else {
            KeyAsciiOrNull(sink, "kind", kind);
            KeyHex(sink, "data", item.item.Data());
        }
    } else {
        std::visit(writer, item.contents);
    }
    if (const std::optional<std::array<ULONGLONG, 2>> times = ReadGuidItemTimes(item.item)) {
        sink.Key("extension_times");
        sink.BeginArray();
        for (const ULONGLONG time : *times)
            FileTime(sink, time);
        sink.EndArray();
    }
    sink.EndObject();
}

// The item that runs past its list's bytes, as far as the bytes hold it:
// {offset, size, type, kind: "cut", data}; nothing for a list read whole.
void WriteCutItem(FieldSink& sink, const IdListView& list)
{
    const IdListView::Extent extent = list.Measure();
    if (extent.end != IdListEnd::Cut)
        return;
    const BoundedBytes rest = list.Bytes().From(extent.itemBytes);
    sink.BeginObject();
    KeyUnsigned(sink, "offset", list.BaseOffset() + extent.itemBytes);
    sink.Key("size");
    const std::optional<WORD> size = rest.U16(0);
    size ? sink.Unsigned(*size) : sink.Null();
    sink.Key("type");
    const std::optional<BYTE> type = rest.Byte(ItemTypeOffset);
    type ? sink.Unsigned(*type) : sink.Null();
    KeyAsciiOrNull(sink, "kind", "cut");
    KeyHex(sink, "data", rest.From(sizeof(WORD)));
    sink.EndObject();
}

}  // namespace

void WriteShellItems(FieldSink& sink, const std::vector<ShellItem>& items, const IdListView& list)
{
    sink.BeginArray();
    for (const ShellItem& item : items)
        WriteShellItem(sink, item);
    WriteCutItem(sink, list);
    sink.EndArray();
}

bool WriteShellItems(FieldSink& sink, const IdListView& list)
{
    sink.BeginArray();
    for (const IdListItem& item : list)
        WriteShellItem(sink, DecodeShellItem(item));
    WriteCutItem(sink, list);
    sink.EndArray();
    return list.Measure().end != IdListEnd::Cut;
}
