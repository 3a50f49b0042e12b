// The DestList stream of an automatic destinations jump list: a 32-byte
// header, then one entry per link stream, with when and how often its target
// was used, whether it is pinned, the machine it was on and, from version 2,
// a serialized property store. Versions 1 to 6 are known; a later one is read
// with the layout of version 2 and said to be unknown.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "linkformat/boundedbytes.h"
#include "linkformat/text.h"

namespace linkformat {

inline constexpr std::size_t DestListHeaderSize = 32;
inline constexpr DWORD DestListLatestVersion = 6;

struct DestListEntry {
    std::size_t offset = 0;  // in the stream
    std::size_t size = 0;
    ULONGLONG checksum = 0;
    GUID droidVolume{};
    GUID droidFile{};
    GUID birthDroidVolume{};
    GUID birthDroidFile{};
    // The NetBIOS name, 16 bytes padded with NULs: UTF-16 when its second
    // byte is 0 and its first is not, else ANSI.
    TextAt hostName;
    DWORD entryNumber = 0;  // the name of its link stream, in hexadecimal
    float accessScore = 0;
    ULONGLONG lastUsed = 0;  // FILETIME
    INT pin = -1;            // -1 not pinned, else the pin position
    std::optional<INT> interactionCount;  // from version 2
    std::size_t pathOffset = 0;
    BoundedBytes path;  // UTF-16 units
    // The serialized property store (from version 2; none in version 1) and
    // where it starts in the stream.
    std::size_t propertyStoreOffset = 0;
    BoundedBytes propertyStore;

    std::u16string HostName() const { return hostName.UpTo(16); }
    std::u16string Path() const { return DecodeUtf16(path); }
    // The name of the entry's link stream: its number in lower-case hexadecimal.
    std::u16string StreamName() const;
    // When the droid file id was made and the MAC address of the machine
    // that made it, from a version-1 UUID; nothing for another version.
    std::optional<ULONGLONG> DroidTime() const;
    std::optional<std::string> MacAddress() const;
};

struct DestListView {
    DWORD version = 0;
    bool unknownVersion = false;  // above 6 (or 0): read with the layout of version 2
    DWORD entryCount = 0;
    DWORD pinnedCount = 0;
    float unknownScore = 0;  // the header's f32 at offset 12
    DWORD lastEntryNumber = 0;
    DWORD lastRevision = 0;
    std::vector<DestListEntry> entries;
    // Where reading stopped before the end: the offset of the structure cut
    // short, and which it was ("header", "entry", "path", "property store").
    struct Damage {
        std::size_t offset;
        const char* what;
    };
    std::optional<Damage> damage;
};

// The DestListPropertyStore stream (Windows 10 and later): a u32 size, then
// a serialized property store of that size.
struct DestListPropertyStoreView {
    DWORD size = 0;
    BoundedBytes store;  // from offset 4: `size` bytes, or what there is when the stream is cut
    bool cut = false;    // the stream ends before the size or the store does
};

// Nothing for an empty stream or a size of 0.
std::optional<DestListPropertyStoreView> ReadDestListPropertyStore(const BoundedBytes& stream);

// The DestList in `stream`; nothing for an empty stream (a jump list without
// entries). Version 1 holds the header's number of entries; later versions
// hold entries up to the end of the stream.
std::optional<DestListView> ReadDestList(const BoundedBytes& stream);

}  // namespace linkformat
