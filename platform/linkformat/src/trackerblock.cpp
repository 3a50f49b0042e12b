#include "linkformat/trackerblock.h"

#include <cstdio>

#include "host/macvendors.h"
#include "linkformat/linklayout.h"
#include "linkformat/timefields.h"

namespace linkformat {

namespace {

// From the Gregorian reform (1582-10-15), where UUID time starts, to 1601-01-01.
constexpr ULONGLONG UuidEpochToFileTimeEpoch = 0x146BF33E42C000ull;

// A version-1 UUID's node: the MAC address of the machine that made it.
struct MacAddress {
    BYTE octets[6];
};

MacAddress NodeOf(const GUID& uuid)
{
    return {{uuid.Data4[2], uuid.Data4[3], uuid.Data4[4], uuid.Data4[5], uuid.Data4[6], uuid.Data4[7]}};
}

void KeyGuidField(FieldSink& sink, std::string_view key, const TrackerBlock::GuidField& field)
{
    if (!field.covered)
        return;
    sink.Key(key);
    if (field.value)
        sink.Guid(*field.value);
    else
        sink.Null();
}

}  // namespace

std::optional<ULONGLONG> UuidFileTime(const GUID& uuid)
{
    if (uuid.Data3 >> 12 != 1)
        return std::nullopt;
    const ULONGLONG stamp = static_cast<ULONGLONG>(uuid.Data3 & 0x0FFF) << 48 |
                            static_cast<ULONGLONG>(uuid.Data2) << 32 | uuid.Data1;
    if (stamp < UuidEpochToFileTimeEpoch)
        return std::nullopt;
    return stamp - UuidEpochToFileTimeEpoch;
}

std::string UuidMacAddressText(const GUID& uuid)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", uuid.Data4[2], uuid.Data4[3], uuid.Data4[4],
                  uuid.Data4[5], uuid.Data4[6], uuid.Data4[7]);
    return text;
}

void WriteTrackerFields(FieldSink& sink, const TrackerBlock& tracker)
{
    KeyUnsigned(sink, "length", tracker.length);
    if (tracker.coversVersion) {
        sink.Key("version");
        if (tracker.version)
            sink.Unsigned(*tracker.version);
        else
            sink.Null();
    }
    if (tracker.coversMachine)
        KeyText(sink, "machine_id", tracker.machine.UpTo(TrackerMachineSize));
    KeyGuidField(sink, "droid_volume_id", tracker.droidVolume);
    KeyGuidField(sink, "droid_file_id", tracker.droidFile);
    KeyGuidField(sink, "birth_droid_volume_id", tracker.birthDroidVolume);
    KeyGuidField(sink, "birth_droid_file_id", tracker.birthDroidFile);
    if (!tracker.droidFile.value)
        return;
    if (std::optional<ULONGLONG> created = UuidFileTime(*tracker.droidFile.value)) {
        const MacAddress mac = NodeOf(*tracker.droidFile.value);
        sink.Key("mac_address");
        sink.Ascii(UuidMacAddressText(*tracker.droidFile.value));
        sink.Key("mac_vendor");
        if (const std::optional<std::u16string> vendor = host::SystemOuiRegistry().Vendor(mac.octets))
            sink.Text(*vendor);
        else
            sink.Null();
        KeyFileTime(sink, "time", *created);
    }
}

}  // namespace linkformat
