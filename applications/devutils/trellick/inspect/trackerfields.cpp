#include "trackerfields.h"

#include "host/macvendors.h"
#include "linkformat/linklayout.h"
#include "linkformat/trackerblock.h"
#include "linkformat/timefields.h"

using namespace linkformat;

namespace {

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

void WriteMacVendor(FieldSink& sink, const GUID& droidFile)
{
    if (const std::optional<std::u16string> vendor = host::SystemOuiRegistry().Vendor(UuidNodeOf(droidFile).octets))
        sink.Text(*vendor);
    else
        sink.Null();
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
        KeyText(sink, "machine_id", tracker.machine, linkformat::TrackerMachineSize);
    KeyGuidField(sink, "droid_volume_id", tracker.droidVolume);
    KeyGuidField(sink, "droid_file_id", tracker.droidFile);
    KeyGuidField(sink, "birth_droid_volume_id", tracker.birthDroidVolume);
    KeyGuidField(sink, "birth_droid_file_id", tracker.birthDroidFile);
    if (!tracker.droidFile.value)
        return;
    if (std::optional<ULONGLONG> created = UuidFileTime(*tracker.droidFile.value)) {
        sink.Key("mac_address");
        sink.Ascii(UuidMacAddressText(*tracker.droidFile.value));
        sink.Key("mac_vendor");
        WriteMacVendor(sink, *tracker.droidFile.value);
        KeyFileTime(sink, "time", *created);
    }
}
