// Opens the input as a compound file: listing its storages, reading every
// stream, reading its DestList and telling its free space must never fault,
// and every extent told lies within the file.
#include <vector>

#include "fuzzcheck.h"
#include "linkformat/destlist.h"
#include "ole32/compoundfile.h"
#include "platform/ole32.h"

namespace {

// Recurses into child storages with the whole file's size passed on unchanged as the bound for
// each stream. The root is depth 0 and storages listed at depth 4 are not opened, so nesting
// chosen by the input cannot exhaust the stack.
void ReadStorage(IStorage* storage, size_t size, int depth)
{
    IEnumSTATSTG* elements = nullptr;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)))
        return;
    STATSTG stat;
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        if (stat.type == STGTY_STREAM) {
            IStream* stream = nullptr;
            // A stream that refuses to open is acceptable for damaged input; once open, its Stat
            // and a full Read must succeed.
            if (SUCCEEDED(storage->OpenStream(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream))) {
                // The stream opened holds what the file holds: no more bytes than the file.
                STATSTG opened{};
                Check(stream->Stat(&opened, STATFLAG_NONAME) == S_OK);
                // Must come before the allocation below, which would otherwise take whatever
                // length the input claims.
                Check(opened.cbSize.QuadPart <= size);
                std::vector<BYTE> bytes(static_cast<size_t>(opened.cbSize.QuadPart));
                ULONG read = 0;
                Check(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read) == S_OK);
                Check(read == bytes.size());
                // Every stream is parsed, whatever its name, and the result is dropped: only a
                // fault matters here.
                linkformat::ReadDestList(linkformat::BoundedBytes(bytes.data(), bytes.size()));
                stream->Release();
            }
        } else if (depth < 4) {
            IStorage* child = nullptr;
            if (SUCCEEDED(storage->OpenStorage(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                               &child))) {
                ReadStorage(child, size, depth + 1);
                child->Release();
            }
        }
        // The enumerator allocates each name for the caller, so it is freed even when the open
        // failed, and only after the opens that use it.
        CoTaskMemFree(stat.pwcsName);
    }
    elements->Release();
}

void CheckWithin(const ole32::FileExtent& extent, size_t size)
{
    // Subtracting avoids the wrap that offset + size could have, and the first test keeps the
    // subtraction from going below zero. With size 100 and offset 90, an extent of 10 passes and
    // one of 11 fails.
    Check(extent.offset <= size && extent.size <= size - extent.offset);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IStorage* root = nullptr;
    ole32::StorageFault fault;
    if (FAILED(ole32::OpenCompoundFile(data, size, &root, &fault)))
        return 0;
    ReadStorage(root, size, 0);
    ole32::ICompoundFileLayout* layout = nullptr;
    Check(SUCCEEDED(root->QueryInterface(ole32::IID_ICompoundFileLayout, reinterpret_cast<void**>(&layout))));
    const ole32::CompoundFileFreeSpace space = layout->FreeSpace();
    for (const ole32::FileExtent& extent : space.freeSectors)
        CheckWithin(extent, size);
    for (const ole32::FileRun& run : space.freeMiniSectors)
        for (const ole32::FileExtent& extent : run)
            CheckWithin(extent, size);
    for (const ole32::StreamSlack& slack : space.slack)
        CheckWithin(slack.extent, size);
    // The offset is tested only when startInFile is set, and strictly: unlike an empty extent, it
    // may not equal the file's size.
    for (const ole32::UnusedDirectoryEntry& entry : space.unusedEntries)
        Check(!entry.startInFile || entry.startOffset < size);
    layout->Release();
    root->Release();
    return 0;
}
