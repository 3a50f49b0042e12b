#include "trackerfields.h"

#include <cstdio>

#include "linkformat/linklayout.h"
#include "linkformat/trackerblock.h"
#include "linkformat/timefields.h"

using namespace linkformat;

namespace {

std::string MacAddressText(const GUID& uuid)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", uuid.Data4[2], uuid.Data4[3], uuid.Data4[4],
                  uuid.Data4[5], uuid.Data4[6], uuid.Data4[7]);
    return text;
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
        sink.Key("mac_address");
        sink.Ascii(MacAddressText(*tracker.droidFile.value));
        KeyFileTime(sink, "time", *created);
    }
}
