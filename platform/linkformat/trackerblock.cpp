/*
 * Reads a tracker block straight from its bytes and writes its fields. Once the length is read,
 * the version, machine and GUID keys all appear, with null for what the block can't supply. The
 * MAC address and time follow only when the file ID is a version 1 UUID whose time is not before
 * 1601.
 */
#include "linkformat/trackerblock.h"

#include <cstdio>

#include "linkformat/linklayout.h"
#include "linkformat/timefields.h"

namespace {

// From the Gregorian reform (1582-10-15), where UUID time starts, to 1601-01-01.
constexpr ULONGLONG UuidEpochToFileTimeEpoch = 0x146BF33E42C000ull;

struct TrackerGuid {
    const char* key;
    std::size_t offset;
};

// The order here is the order of output. WriteTrackerFields recognises the file ID by its offset,
// not by its place in the table.
constexpr TrackerGuid TrackerGuids[] = {
    {"droid_volume_id", TrackerVolumeOffset},
    {"droid_file_id", TrackerObjectOffset},
    {"birth_droid_volume_id", TrackerBirthVolumeOffset},
    {"birth_droid_file_id", TrackerBirthObjectOffset},
};

bool IsVersion1(const GUID& uuid) { return uuid.Data3 >> 12 == 1; }

std::string MacAddressText(const GUID& uuid)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", uuid.Data4[2], uuid.Data4[3], uuid.Data4[4],
                  uuid.Data4[5], uuid.Data4[6], uuid.Data4[7]);
    return text;
}

}  // namespace

// Sets fileTime only when it returns true; otherwise the caller's variable is left as it was.
bool UuidFileTime(const GUID& uuid, ULONGLONG& fileTime)
{
    if (!IsVersion1(uuid))
        return false;
    const ULONGLONG stamp = static_cast<ULONGLONG>(uuid.Data3 & 0x0FFF) << 48 |
                            static_cast<ULONGLONG>(uuid.Data2) << 32 | uuid.Data1;
    if (stamp < UuidEpochToFileTimeEpoch)
        return false;
    fileTime = stamp - UuidEpochToFileTimeEpoch;
    return true;
}

bool WriteTrackerFields(FieldSink& sink, const BoundedBytes& block)
{
    DWORD length;
    // The only failure, and it comes before any output, so a false result leaves the sink
    // untouched.
    if (!block.U32(TrackerLengthOffset, length))
        return false;
    // The fields that both the Length and the block hold.
    const ULONGLONG end = static_cast<ULONGLONG>(length) + TrackerLengthOffset;
    // A field must end within both limits, so one that the Length cuts short is null even if its
    // bytes are there. The sum is 64 bits wide because a Length near the top of a DWORD would wrap
    // and hide every field.
    auto holds = [&](std::size_t offset, std::size_t size) { return end >= offset + size && block.size() >= offset + size; };
    KeyUnsigned(sink, "length", length);
    DWORD version;
    sink.Key("version");
    if (holds(TrackerVersionOffset, sizeof version) && block.U32(TrackerVersionOffset, version))
        sink.Unsigned(version);
    else
        sink.Null();
    sink.Key("machine_id");
    BoundedBytes machine;
    if (holds(TrackerMachineOffset, TrackerMachineSize) && block.Part(TrackerMachineOffset, TrackerMachineSize, machine))
        sink.Text(AnsiTextAt(machine, 0, TrackerMachineSize));
    else
        sink.Null();
    // The file ID is kept for use after the loop, so the MAC address and time come after all four
    // GUIDs. The flag tells an ID that was read from this initial value.
    GUID fileId{};
    bool haveFileId = false;
    for (const TrackerGuid& field : TrackerGuids) {
        GUID value;
        sink.Key(field.key);
        if (holds(field.offset, sizeof(GUID)) && block.Guid(field.offset, value)) {
            sink.Guid(value);
            if (field.offset == TrackerObjectOffset) {
                fileId = value;
                haveFileId = true;
            }
        } else {
            sink.Null();
        }
    }
    ULONGLONG created;
    if (haveFileId && UuidFileTime(fileId, created)) {
        sink.Key("mac_address");
        sink.Ascii(MacAddressText(fileId));
        KeyFileTime(sink, "time", created);
    }
    return true;
}
