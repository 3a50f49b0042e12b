#include "shellitemfields.h"

#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "linkformat/timefields.h"

using namespace linkformat;

namespace {

constexpr BYTE ControlPanelItemType = 0x71;
constexpr std::size_t ControlPanelGuidOffset = 14;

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

void WriteFolder(FieldSink& sink, const char* kind, const GUID& folder)
{
    KeyAsciiOrNull(sink, "kind", kind);
    KeyGuid(sink, "clsid", folder);
    KeyFolderName(sink, folder);
}

bool WriteVolume(FieldSink& sink, const IdListItem& item)
{
    const std::optional<std::u16string> name = DriveItemText(item).Terminated();
    if (!name)
        return false;
    KeyAsciiOrNull(sink, "kind", "volume");
    KeyText(sink, "name", *name);
    return true;
}

// A file entry's fields, after its kind.
void WriteFileEntryFields(FieldSink& sink, const FileEntryItem& entry, const std::u16string& shortName)
{
    const FileEntryItem::Extension* extension = entry.extension ? &*entry.extension : nullptr;
    KeyText(sink, "short_name", shortName);
    KeyTextOrNull(sink, "long_name", extension ? extension->longName : std::nullopt);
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

bool WriteFileEntry(FieldSink& sink, const IdListItem& item)
{
    const std::optional<FileEntryItem> entry = ReadFileEntryItem(item);
    const std::optional<std::u16string> shortName = entry ? entry->shortName.Terminated() : std::nullopt;
    if (!shortName)
        return false;
    KeyAsciiOrNull(sink, "kind", "file_entry");
    WriteFileEntryFields(sink, *entry, *shortName);
    return true;
}

bool WriteDelegate(FieldSink& sink, const IdListItem& item)
{
    const std::optional<DelegateItem> delegate = ReadDelegateItem(item);
    const std::optional<std::u16string> shortName = delegate ? delegate->entry.shortName.Terminated() : std::nullopt;
    if (!shortName)
        return false;
    KeyAsciiOrNull(sink, "kind", "delegate");
    KeyGuid(sink, "delegate_clsid", delegate->delegateClsid);
    KeyGuid(sink, "item_clsid", delegate->itemClsid);
    WriteFileEntryFields(sink, delegate->entry, *shortName);
    return true;
}

bool WriteUri(FieldSink& sink, const IdListItem& item)
{
    const std::optional<UriItem> uri = ReadUriItem(item);
    if (!uri)
        return false;
    KeyAsciiOrNull(sink, "kind", "uri");
    KeyUnsigned(sink, "flags", uri->flags);
    KeyText(sink, "url", uri->url);
    return true;
}

bool WriteNetwork(FieldSink& sink, const IdListItem& item)
{
    const std::optional<NetworkItem> network = ReadNetworkItem(item);
    if (!network)
        return false;
    KeyAsciiOrNull(sink, "kind", "network");
    KeyUnsigned(sink, "flags", network->flags);
    KeyText(sink, "location", network->location);
    KeyTextOrNull(sink, "description", network->description);
    KeyTextOrNull(sink, "comments", network->comments);
    return true;
}

// The kind's own fields; false, with nothing written, when the item is not of
// a shape that the views read.
bool WriteKindFields(FieldSink& sink, const IdListItem& item, BYTE type)
{
    // A root item may carry more than its GUID; the GUID is where it always is.
    if ((type & GuidItemTypeBits) == RootItemType) {
        const std::optional<GUID> root = item.bytes.Guid(GuidItemGuidOffset);
        if (root)
            WriteFolder(sink, "root_folder", *root);
        return root.has_value();
    }
    if (std::optional<GUID> folder = GuidItemFolder(item, NamespaceItemType)) {
        WriteFolder(sink, "shell_folder", *folder);
        return true;
    }
    if (type == ControlPanelItemType) {
        std::optional<GUID> panel = item.bytes.Guid(ControlPanelGuidOffset);
        if (panel)
            WriteFolder(sink, "control_panel", *panel);
        return panel.has_value();
    }
    if (type == DelegateItemType)
        return WriteDelegate(sink, item);
    if (type == UriItemType)
        return WriteUri(sink, item);
    switch (type & ItemClassBits) {
    case DriveItemClass:
        return (type & GuidItemTypeBits) != NamespaceItemType && WriteVolume(sink, item);
    case FileSystemItemClass:
        return WriteFileEntry(sink, item);
    case NetworkItemClass:
        return WriteNetwork(sink, item);
    default:
        return false;
    }
}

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

bool WriteShellItems(FieldSink& sink, const IdListView& list)
{
    sink.BeginArray();
    for (const IdListItem& item : list) {
        sink.BeginObject();
        KeyUnsigned(sink, "offset", item.offset);
        KeyUnsigned(sink, "size", item.Size());
        const BYTE type = item.Type().value_or(0);
        KeyUnsigned(sink, "type", type);
        if (!WriteKindFields(sink, item, type)) {
            KeyAsciiOrNull(sink, "kind", DataKind(type));
            KeyHex(sink, "data", item.Data());
        }
        sink.EndObject();
    }
    sink.EndArray();
    return list.Measure().end != IdListEnd::Cut;
}
