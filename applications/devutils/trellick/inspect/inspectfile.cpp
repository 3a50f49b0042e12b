#include "inspectfile.h"

#include "host/allocationfailure.h"
#include "host/hostfileread.h"
#include "inspectrecord.h"
#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"

namespace {

constexpr SIZE_T LinkSniffBytes = linkformat::LinkClassIdOffset + sizeof(CLSID);

// A folder's file is taken when its first 20 bytes are a link header's.
bool HasLinkHeader(const BYTE* head, SIZE_T size)
{
    const linkformat::BoundedBytes bytes(head, size);
    return bytes.U32(0) == linkformat::LinkHeaderSize && bytes.Guid(linkformat::LinkClassIdOffset) == CLSID_ShellLink;
}

bool IsStandardInput(const HostWalkFile& found) { return found.named && found.path == "-"; }

// The file's bytes into `file`; false when a file of a folder is no link.
bool Read(HostWalkFile& found, InspectedFile& file)
{
    const bool standardInput = IsStandardInput(found);
    file.path = std::move(found.path);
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
    const HeadCheck wanted = found.named ? HeadCheck() : HeadCheck(HasLinkHeader);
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
    if (!Read(found, file))
        return true;
    const HRESULT written =
        ResultOnAllocationFailure(E_OUTOFMEMORY, [&] { return WriteInspectRecord(sink, file) ? S_OK : S_FALSE; });
    if (written != E_OUTOFMEMORY)
        return written == S_OK;
    // What could not be held goes; the record says why.
    file.bytes = std::vector<BYTE>();
    file.readResult = E_OUTOFMEMORY;
    if (FAILED(ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
            (void)WriteInspectRecord(sink, file);
            return S_OK;
        })))
        sink.Record() = std::string();
    return false;
}
