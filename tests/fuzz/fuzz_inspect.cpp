// Inspects a file made from the input: the record must be written without a
// fault, and must be one line of valid JSON in ASCII, whatever the bytes.
#include "inspectrecord.h"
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
    file.path = "fuzz.lnk";
    file.bytes.assign(data, data + size);
    file.size = size;
    JsonSink sink;
    WriteInspectRecord(sink, file);
    CheckRecordLine(sink.Record());
    return 0;
}
