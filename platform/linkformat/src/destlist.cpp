/*
 * Decodes the DestList stream of a Windows jump list: a fixed header, then entries laid end to
 * end. ReadDestList reads the header and then calls ReadEntry in a loop, starting each entry where
 * the one before it ended. Reads are bounded and come back empty past the end, so a damaged stream
 * still yields the entries before the damage, with a note of where it is and what was cut. Version
 * 1 differs from the later versions both in entry layout and in what ends the loop.
 */
#include "linkformat/destlist.h"

#include <bit>

#include "linkformat/trackerblock.h"
#include "text/digits.h"

namespace linkformat {

namespace {

// The part that both layouts share; it ends after the pin field, 108 + 4 = 112.
constexpr std::size_t EntryFixedSize = 112;
constexpr std::size_t HostNameField = 72;
constexpr std::size_t HostNameSize = 16;

float F32(DWORD bits) { return std::bit_cast<float>(bits); }

// The entry at `at`, or the damage that cut it.
std::optional<DestListEntry> ReadEntry(const BoundedBytes& stream, std::size_t at, bool versionOne,
                                       DestListView::Damage* damage)
{
    // This one check covers the dereferences below, since no field of the fixed part ends past
    // byte 112.
    std::optional<BoundedBytes> fixed = stream.Part(at, EntryFixedSize);
    if (!fixed) {
        *damage = {at, "entry"};
        return std::nullopt;
    }
    DestListEntry entry;
    entry.offset = at;
    entry.checksum = *fixed->U64(0);
    entry.droidVolume = *fixed->Guid(8);
    entry.droidFile = *fixed->Guid(24);
    entry.birthDroidVolume = *fixed->Guid(40);
    entry.birthDroidFile = *fixed->Guid(56);
    const BoundedBytes host = *fixed->Part(HostNameField, HostNameSize);
    // A Latin letter in UTF-16 has a zero second byte ("P" is 50 00), while a longer ANSI name has
    // its second letter there.
    const bool wide = *host.Byte(1) == 0 && *host.Byte(0) != 0;
    entry.hostName = TextAt{host, wide ? TextEncoding::Utf16 : TextEncoding::Ansi};
    entry.entryNumber = *fixed->U32(88);
    entry.accessScore = F32(*fixed->U32(96));
    entry.lastUsed = *fixed->U64(100);
    entry.pin = *fixed->I32(108);

    // In version 1 the path length follows the shared part at once. Later versions put 16 more
    // bytes between them, of which the interaction count at 116 is read.
    const std::size_t lengthField = at + (versionOne ? 112 : 128);
    if (!versionOne) {
        std::optional<INT> count = stream.I32(at + 116);
        if (!count) {
            *damage = {at, "entry"};
            return std::nullopt;
        }
        entry.interactionCount = count;
    }
    std::optional<WORD> units = stream.U16(lengthField);
    // The length counts UTF-16 units, so 10 units take 20 bytes.
    std::optional<BoundedBytes> path = units ? stream.Part(lengthField + 2, 2u * *units) : std::nullopt;
    if (!path) {
        *damage = {lengthField, "path"};
        return std::nullopt;
    }
    entry.pathOffset = lengthField + 2;
    entry.path = *path;
    std::size_t end = entry.pathOffset + path->size();
    if (!versionOne) {
        std::optional<DWORD> storeSize = stream.U32(end);
        std::optional<BoundedBytes> store = storeSize ? stream.Part(end + 4, *storeSize) : std::nullopt;
        if (!store) {
            *damage = {end, "property store"};
            return std::nullopt;
        }
        entry.propertyStoreOffset = end + 4;
        entry.propertyStore = *store;
        end += 4 + store->size();
    }
    // A version 1 entry with a 10-unit path takes 112 + 2 + 20 = 134 bytes. The size is at least
    // 114, so the loop in ReadDestList moves forward with each entry.
    entry.size = end - at;
    return entry;
}

}  // namespace

std::u16string DestListEntry::StreamName() const
{
    std::u16string name;
    DWORD number = entryNumber;
    // Remainders come lowest digit first, hence the insertion at the front: 26 gives "a", then
    // "1a". Testing after the body makes 0 come out as "0" rather than as an empty name.
    do {
        name.insert(name.begin(), static_cast<char16_t>(LowerHexDigits[number % 16]));
        number /= 16;
    } while (number != 0);
    return name;
}

std::optional<ULONGLONG> DestListEntry::DroidTime() const { return UuidFileTime(droidFile); }

std::optional<std::string> DestListEntry::MacAddress() const
{
    // The address is taken from the same identifier as the time, so one that yields no time yields
    // no address either.
    if (!DroidTime())
        return std::nullopt;
    return UuidMacAddressText(droidFile);
}

std::optional<DestListPropertyStoreView> ReadDestListPropertyStore(const BoundedBytes& stream)
{
    if (stream.empty())
        return std::nullopt;
    std::optional<DWORD> size = stream.U32(0);
    // One to three bytes cannot hold the size, which is reported as a cut store, not as an absent
    // one.
    if (!size)
        return DestListPropertyStoreView{0, BoundedBytes(), true};
    if (*size == 0)
        return std::nullopt;
    std::optional<BoundedBytes> store = stream.Part(4, *size);
    return DestListPropertyStoreView{*size, store.value_or(stream.From(4)), !store};
}

std::optional<DestListView> ReadDestList(const BoundedBytes& stream)
{
    if (stream.empty())
        return std::nullopt;
    DestListView view;
    std::optional<BoundedBytes> header = stream.Part(0, DestListHeaderSize);
    if (!header) {
        view.damage = DestListView::Damage{0, "header"};
        return view;
    }
    view.version = *header->U32(0);
    view.unknownVersion = view.version == 0 || view.version > DestListLatestVersion;
    view.entryCount = *header->U32(4);
    view.pinnedCount = *header->U32(8);
    view.unknownScore = F32(*header->U32(12));
    view.lastEntryNumber = *header->U32(16);
    view.lastRevision = *header->U32(24);

    const bool versionOne = view.version == 1;
    std::size_t at = DestListHeaderSize;
    // Version 1 stops at the header's entry count, later versions at the end of the stream. A
    // count larger than the stream holds ends in ReadEntry's damage, not in a read past the end.
    while (versionOne ? view.entries.size() < view.entryCount : at < stream.size()) {
        DestListView::Damage damage{};
        std::optional<DestListEntry> entry = ReadEntry(stream, at, versionOne, &damage);
        if (!entry) {
            view.damage = damage;
            break;
        }
        at += entry->size;
        view.entries.push_back(std::move(*entry));
    }
    return view;
}

}  // namespace linkformat
