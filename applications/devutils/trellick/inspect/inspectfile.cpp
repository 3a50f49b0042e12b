#include "inspectfile.h"

#include "host/allocationfailure.h"
#include "host/hostfileread.h"
#include "inspectrecord.h"
#include "jumplistrecord.h"
#include "linkformat/boundedbytes.h"
#include "linkformat/header.h"
#include "linkformat/linklayout.h"

namespace {

constexpr SIZE_T LinkSniffBytes = linkformat::LinkClassIdOffset + sizeof(CLSID);

// A folder's file is read when its first 20 bytes are a link header's, or
// when it may be a jump list.
bool HasLinkHeader(const BYTE* head, SIZE_T size)
{
    return linkformat::HasShellLinkSignature(linkformat::BoundedBytes(head, size));
}

bool IsStandardInput(const HostWalkFile& found) { return found.named && found.path == "-"; }

// The file's bytes into `file`; false when a file of a folder is neither a
// link nor what may be a jump list. `onlyJumpList` tells a folder's file
// read for what may be a jump list, without a link header.
bool Read(HostWalkFile& found, InspectedFile& file, bool& onlyJumpList)
{
    const bool standardInput = IsStandardInput(found);
    // Copied, not taken: the walk's thread frees what it allocated, so that
    // the threads do not wait on each other's heap.
    file.path = found.path;
    if (standardInput) {
        file.readResult = ReadHostStandardInput(linkformat::MaxLinkFileBytes, file.bytes);
        file.size = file.bytes.size();
        return true;
    }
    if (found.folder) {
        found.result = OpenFoundHostFile(found);
        if (found.result == S_FALSE)
            return false;
    }
    file.fileSystem = found.status;
    file.size = found.status ? found.status->size : 0;
    file.readResult = found.result;
    if (FAILED(found.result))
        return true;
    const std::string& path = file.path;
    const HeadCheck wanted = found.named ? HeadCheck() : HeadCheck([&](const BYTE* head, SIZE_T size) {
        onlyJumpList = !HasLinkHeader(head, size) && MayBeJumpList(path, head, size);
        return HasLinkHeader(head, size) || onlyJumpList;
    });
    file.readResult =
        ReadHostDescriptor(found.file.get(), file.size, linkformat::MaxLinkFileBytes, LinkSniffBytes, wanted, file.bytes);
    found.file.Close();
    return file.readResult != S_FALSE;
}

}  // namespace

bool InspectFile(HostWalkFile& found, JsonSink& sink, std::optional<UINT> codePage)
{
    InspectedFile file;
    file.codePage = codePage;
    sink.Record().clear();
    bool onlyJumpList = false;
    if (!Read(found, file, onlyJumpList))
        return true;
    const std::optional<JumpListKind> jumpList = JumpListKindOf(file.path, file.bytes, found.named);
    // A folder's file without a link header is reported only as a jump list
    // read whole: a compound file that holds none, or one too large to read
    // (an installer package), is passed over.
    if (onlyJumpList && !jumpList)
        return true;
    auto write = [&] { return jumpList ? WriteJumpListRecord(sink, file, *jumpList) : WriteInspectRecord(sink, file); };
    const HRESULT written = ResultOnAllocationFailure(E_OUTOFMEMORY, [&] { return write() ? S_OK : S_FALSE; });
    if (written != E_OUTOFMEMORY)
        return written == S_OK;
    // What could not be held goes; the record says why.
    file.bytes = std::vector<BYTE>();
    file.readResult = E_OUTOFMEMORY;
    if (FAILED(ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
            (void)write();
            return S_OK;
        })))
        sink.Record() = std::string();
    return false;
}
