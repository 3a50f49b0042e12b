// Inspects the input as a jump list named on the command line (automatic
// destinations when it starts with the compound file signature, else custom):
// the record, with every embedded link's, must be written without a fault and
// be one line of valid JSON in ASCII, whatever the bytes.
#include "jumplistrecord.h"
#include "platform/ole32.h"
#include "recordline.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OleInitialize(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InspectedFile file;
    file.bytes.assign(data, data + size);
    file.size = size;
    const bool automatic = size > 0 && data[0] == 0xD0;
    file.path = automatic ? "fuzz.automaticDestinations-ms" : "fuzz.customDestinations-ms";
    JsonSink sink;
    WriteJumpListRecord(sink, file, automatic ? JumpListKind::AutomaticDestinations : JumpListKind::CustomDestinations);
    CheckRecordLine(sink.Record());
    return 0;
}
