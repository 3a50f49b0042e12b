#include "automaticdestinations.h"

#include <map>
#include <memory>
#include <optional>
#include <set>

#include "embeddedlink.h"
#include "jumplistfindings.h"
#include "linkformat/destlist.h"
#include "ole32/compoundfile.h"
#include "platform/ole32.h"
#include "propertystorefields.h"
#include "recoveredlinks.h"
#include "trackerfields.h"

using namespace linkformat;

namespace {

constexpr char16_t DestListName[] = u"DestList";
constexpr char16_t DestListPropertyStoreName[] = u"DestListPropertyStore";

// A COM object held, released when the holder goes.
template <class Interface>
class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (object_)
            object_->Release();
    }
    Interface** put() { return &object_; }
    void** putVoid() { return reinterpret_cast<void**>(&object_); }
    Interface* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    Interface* object_ = nullptr;
};

std::string Narrow(std::u16string_view text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    return narrow;
}

struct StreamElement {
    std::u16string name;
    ULONGLONG size;
};

// The storage's streams, in the order its directory lists them.
std::vector<StreamElement> Streams(IStorage* root)
{
    std::vector<StreamElement> streams;
    Held<IEnumSTATSTG> elements;
    if (FAILED(root->EnumElements(0, nullptr, 0, elements.put())))
        return streams;
    STATSTG stat;
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        if (stat.type == STGTY_STREAM)
            streams.push_back({stat.pwcsName, stat.cbSize.QuadPart});
        CoTaskMemFree(stat.pwcsName);
    }
    return streams;
}

// Reads a jump list's streams, each at most once at a time. Streams may share
// sectors (a crafted file may link many to one chain), so the bytes copied,
// all streams together, are held to the file's size: a sound file's streams
// never hold more than it.
class StreamReader {
public:
    StreamReader(IStorage* root, ULONGLONG fileSize, JumpListOutcome& outcome)
        : root_(root), budget_(fileSize), outcome_(outcome)
    {
    }

    // The stream's bytes; nothing when it cannot be read or the budget is spent.
    std::optional<std::vector<BYTE>> Read(const StreamElement& stream)
    {
        if (stream.size > budget_) {
            outcome_.findings.push_back(JumpListFinding(
                JumpListCode::MalformedStorage, "The stream \"" + Narrow(stream.name) + "\" of " +
                                                    std::to_string(stream.size) +
                                                    " bytes would take the streams read past the file's size."));
            outcome_.damaged = true;
            return std::nullopt;
        }
        Held<IStream> opened;
        if (FAILED(root_->OpenStream(stream.name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, opened.put())))
            return std::nullopt;
        std::vector<BYTE> bytes(static_cast<std::size_t>(stream.size));
        ULONG read = 0;
        if (!bytes.empty() && (FAILED(opened->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) ||
                               read != bytes.size()))
            return std::nullopt;
        budget_ -= stream.size;
        return bytes;
    }

private:
    IStorage* root_;
    ULONGLONG budget_;
    JumpListOutcome& outcome_;
};

void WriteStorage(FieldSink& sink, const ole32::CompoundFileGeometry& geometry, const std::vector<StreamElement>& streams)
{
    sink.Key("storage");
    sink.BeginObject();
    KeyUnsigned(sink, "major_version", geometry.majorVersion);
    KeyUnsigned(sink, "sector_size", geometry.sectorSize);
    sink.Key("streams");
    sink.BeginArray();
    for (const StreamElement& stream : streams) {
        sink.BeginObject();
        KeyText(sink, "name", stream.name);
        KeyUnsigned(sink, "size", stream.size);
        sink.EndObject();
    }
    sink.EndArray();
    sink.EndObject();
}

// "property_store": {storages}, or null.
void WritePropertyStoreOrNull(FieldSink& sink, const std::optional<BoundedBytes>& store)
{
    sink.Key("property_store");
    if (!store) {
        sink.Null();
        return;
    }
    sink.BeginObject();
    (void)WritePropertyStore(sink, *store);
    sink.EndObject();
}

class AutomaticDestinations {
public:
    AutomaticDestinations(FieldSink& sink, IStorage* root, std::vector<StreamElement> streams, ULONGLONG fileSize,
                          JumpListOutcome& outcome)
        : sink_(sink), streams_(std::move(streams)), reader_(root, fileSize, outcome), outcome_(outcome)
    {
        for (const StreamElement& stream : streams_)
            byName_.emplace(stream.name, &stream);
    }

    void Write()
    {
        DestList();
        StreamsWithoutEntry();
    }

private:
    const StreamElement* Stream(std::u16string_view name) const
    {
        const auto found = byName_.find(std::u16string(name));
        return found == byName_.end() ? nullptr : found->second;
    }

    void Add(JumpListCode code, std::string detail) { outcome_.findings.push_back(JumpListFinding(code, std::move(detail))); }

    void DestList();
    void DestListHeader(const DestListView& list);
    void Entry(const DestListEntry& entry, std::size_t position);
    void StreamLink(const StreamElement* stream, const std::string& where);
    void StreamsWithoutEntry();

    FieldSink& sink_;
    std::vector<StreamElement> streams_;
    std::map<std::u16string, const StreamElement*> byName_;
    StreamReader reader_;
    JumpListOutcome& outcome_;
    std::set<std::u16string> named_;  // the streams that entries name
};

void AutomaticDestinations::StreamLink(const StreamElement* stream, const std::string& where)
{
    std::optional<std::vector<BYTE>> bytes = stream ? reader_.Read(*stream) : std::nullopt;
    const BoundedBytes link = bytes ? BoundedBytes(bytes->data(), bytes->size()) : BoundedBytes();
    WriteEmbeddedLink(sink_, bytes ? &link : nullptr, where, outcome_.findings);
}

void AutomaticDestinations::DestList()
{
    sink_.Key("dest_list");
    const StreamElement* stream = Stream(DestListName);
    std::optional<std::vector<BYTE>> bytes = stream ? reader_.Read(*stream) : std::nullopt;
    const std::optional<DestListView> list =
        bytes ? ReadDestList(BoundedBytes(bytes->data(), bytes->size())) : std::nullopt;
    if (!list) {
        sink_.Null();
        return;
    }
    sink_.BeginObject();
    DestListHeader(*list);
    sink_.Key("entries");
    sink_.BeginArray();
    std::set<DWORD> numbers;
    for (std::size_t position = 0; position < list->entries.size(); ++position) {
        const DestListEntry& entry = list->entries[position];
        if (!numbers.insert(entry.entryNumber).second)
            Add(JumpListCode::DuplicateEntryNumber, "The DestList entry at offset " + std::to_string(entry.offset) +
                                                        " has the number " + std::to_string(entry.entryNumber) +
                                                        " of an earlier entry.");
        Entry(entry, position);
    }
    sink_.EndArray();
    sink_.EndObject();
    if (list->entryCount != list->entries.size())
        Add(JumpListCode::EntryCountMismatch, "The DestList's header counts " + std::to_string(list->entryCount) +
                                                  " entries; " + std::to_string(list->entries.size()) + " were read.");
    if (list->damage) {
        Add(JumpListCode::MalformedStorage, std::string("The DestList's ") + list->damage->what + " at offset " +
                                                std::to_string(list->damage->offset) + " is cut short.");
        outcome_.damaged = true;
    }
}

void AutomaticDestinations::DestListHeader(const DestListView& list)
{
    KeyUnsigned(sink_, "version", list.version);
    KeyUnsigned(sink_, "entry_count", list.entryCount);
    KeyUnsigned(sink_, "pinned_count", list.pinnedCount);
    KeyUnsigned(sink_, "last_entry_number", list.lastEntryNumber);
    KeyUnsigned(sink_, "last_revision", list.lastRevision);
    if (list.unknownVersion)
        Add(JumpListCode::UnknownDestListVersion, "The DestList's version " + std::to_string(list.version) +
                                                      " is unknown; it was read with the layout of version 2.");
    const StreamElement* stream = Stream(DestListPropertyStoreName);
    std::optional<std::vector<BYTE>> bytes = stream ? reader_.Read(*stream) : std::nullopt;
    const std::optional<DestListPropertyStoreView> store =
        bytes ? ReadDestListPropertyStore(BoundedBytes(bytes->data(), bytes->size())) : std::nullopt;
    WritePropertyStoreOrNull(sink_, store ? std::optional(store->store) : std::nullopt);
}

void AutomaticDestinations::Entry(const DestListEntry& entry, std::size_t position)
{
    const std::u16string name = entry.StreamName();
    const StreamElement* stream = Stream(name);
    named_.insert(name);
    const std::string where = "DestList entry " + std::to_string(entry.entryNumber) + " (stream " + Narrow(name) + ")";
    if (!stream)
        Add(JumpListCode::EntryWithoutStream, "The DestList entry at offset " + std::to_string(entry.offset) +
                                                  " names the stream \"" + Narrow(name) + "\", which the file lacks.");
    sink_.BeginObject();
    KeyUnsigned(sink_, "offset", entry.offset);
    KeyUnsigned(sink_, "entry_number", entry.entryNumber);
    KeyTextOrNull(sink_, "stream", stream ? std::optional(name) : std::nullopt);
    KeyUnsigned(sink_, "mru_position", position);
    sink_.Key("pinned");
    entry.pin < 0 ? sink_.Null() : sink_.Unsigned(static_cast<ULONGLONG>(entry.pin));
    sink_.Key("interaction_count");
    entry.interactionCount ? sink_.Signed(*entry.interactionCount) : sink_.Null();
    sink_.Key("access_score");
    sink_.Real(entry.accessScore);
    KeyFileTime(sink_, "last_used", entry.lastUsed);
    KeyText(sink_, "host_name", entry.HostName());
    KeyGuid(sink_, "droid_volume_id", entry.droidVolume);
    KeyGuid(sink_, "droid_file_id", entry.droidFile);
    KeyGuid(sink_, "birth_droid_volume_id", entry.birthDroidVolume);
    KeyGuid(sink_, "birth_droid_file_id", entry.birthDroidFile);
    const std::optional<ULONGLONG> droidTime = entry.DroidTime();
    const std::optional<std::string> mac = entry.MacAddress();
    sink_.Key("mac_address");
    mac ? sink_.Ascii(*mac) : sink_.Null();
    sink_.Key("mac_vendor");
    mac ? WriteMacVendor(sink_, entry.droidFile) : sink_.Null();
    if (droidTime)
        KeyFileTime(sink_, "droid_time", *droidTime);
    else
        KeyAsciiOrNull(sink_, "droid_time", nullptr);
    KeyText(sink_, "path", entry.Path());
    WritePropertyStoreOrNull(sink_, entry.propertyStore.empty() ? std::nullopt : std::optional(entry.propertyStore));
    StreamLink(stream, where);
    sink_.EndObject();
}

void AutomaticDestinations::StreamsWithoutEntry()
{
    sink_.Key("streams_without_entry");
    sink_.BeginArray();
    for (const StreamElement& stream : streams_) {
        if (!IsEntryStreamName(stream.name) || named_.contains(stream.name))
            continue;
        Add(JumpListCode::StreamWithoutEntry,
            "The stream \"" + Narrow(stream.name) + "\" is named like an entry, and no DestList entry names it.");
        sink_.BeginObject();
        KeyText(sink_, "stream", stream.name);
        StreamLink(&stream, "Stream " + Narrow(stream.name));
        sink_.EndObject();
    }
    sink_.EndArray();
}

// "recovered": the whole links that lie outside every allocated stream (the
// entries that were deleted, say), each a link record and a finding.
void WriteRecovered(FieldSink& sink, const std::vector<BYTE>& bytes, ole32::ICompoundFileLayout* layout,
                    JumpListOutcome& outcome)
{
    sink.Key("recovered");
    sink.BeginArray();
    if (layout)
        for (const RecoveredLink& found : FindRecoveredLinks(bytes.data(), bytes.size(), *layout)) {
            const std::string where = "Recovered link at offset " + std::to_string(found.offset);
            outcome.findings.push_back(JumpListFinding(
                JumpListCode::RecoveredLink, "A whole link of " + std::to_string(found.size) + " bytes lies at offset " +
                                                 std::to_string(found.offset) + " (" + found.from +
                                                 "), outside every stream: an entry that was deleted."));
            sink.BeginObject();
            KeyUnsigned(sink, "offset", found.offset);
            KeyUnsigned(sink, "size", found.size);
            sink.Key("from");
            sink.Ascii(found.from);
            const BoundedBytes link(found.bytes.data(), found.bytes.size());
            WriteEmbeddedLink(sink, &link, where, outcome.findings);
            sink.EndObject();
        }
    sink.EndArray();
}

std::string FaultText(const ole32::StorageFault& fault)
{
    std::string text = "The compound file is malformed: " + fault.what + " (offset " + std::to_string(fault.offset);
    if (!fault.stream.empty())
        text += ", stream \"" + Narrow(fault.stream) + "\"";
    return text + ").";
}

}  // namespace

bool IsEntryStreamName(std::u16string_view name)
{
    if (name.empty() || name.size() > 8 || (name[0] == u'0' && name.size() > 1))
        return false;
    for (char16_t unit : name)
        if (!((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f')))
            return false;
    return true;
}

bool IsAutomaticDestinations(const std::vector<BYTE>& bytes)
{
    Held<IStorage> root;
    ole32::StorageFault fault;
    if (FAILED(ole32::OpenCompoundFile(bytes.data(), bytes.size(), root.put(), &fault)))
        return false;
    for (const StreamElement& stream : Streams(root.operator->()))
        if (stream.name == DestListName || IsEntryStreamName(stream.name))
            return true;
    return false;
}

void WriteAutomaticDestinations(FieldSink& sink, const std::vector<BYTE>& bytes, JumpListOutcome& outcome)
{
    Held<IStorage> root;
    ole32::StorageFault fault;
    const HRESULT opened = ole32::OpenCompoundFile(bytes.data(), bytes.size(), root.put(), &fault);
    if (FAILED(opened)) {
        outcome.error = JumpListError{opened, fault.what, fault.offset};
        for (const char* key : {"storage", "dest_list", "streams_without_entry", "recovered"}) {
            sink.Key(key);
            sink.Null();
        }
        return;
    }
    Held<ole32::ICompoundFileLayout> layout;
    const ole32::CompoundFileGeometry geometry =
        SUCCEEDED(root->QueryInterface(ole32::IID_ICompoundFileLayout, layout.putVoid())) ? layout->Geometry()
                                                                                           : ole32::CompoundFileGeometry();
    std::vector<StreamElement> streams = Streams(root.operator->());
    WriteStorage(sink, geometry, streams);
    AutomaticDestinations(sink, root.operator->(), std::move(streams), bytes.size(), outcome).Write();
    WriteRecovered(sink, bytes, layout ? layout.operator->() : nullptr, outcome);
    if (layout)
        for (const ole32::StorageFault& storageFault : layout->Faults()) {
            outcome.findings.push_back(JumpListFinding(JumpListCode::MalformedStorage, FaultText(storageFault)));
            outcome.damaged = true;
        }
}
