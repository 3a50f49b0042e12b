#include "inspectcommand.h"

#include "host/hostfilename.h"
#include "host/hostfolderwalk.h"
#include "inspectrecord.h"
#include "linkformat/boundedbytes.h"
#include "linkformat/header.h"

namespace {

// A folder's file is taken when it starts as a link header does.
bool HasLinkHeader(const BYTE* head, SIZE_T size) { return linkformat::HasShellLinkSignature(BoundedBytes(head, size)); }

class Inspection {
public:
    int Status() const { return allWhole_ ? 0 : 1; }

    void Path(const WCHAR* argument)
    {
        InspectedFile file;
        if (argument[0] == u'-' && argument[1] == 0) {
            file.path = "-";
            file.readResult = ReadHostStandardInput(MaxLinkFileBytes, file.bytes);
            file.size = file.bytes.size();
            Report(file);
            return;
        }
        if (!HostFileNameFromWide(argument, file.path)) {
            file.readResult = E_INVALIDARG;
            Report(file);
            return;
        }
        if (HostPathKind(file.path) == HostFolderEntry::Kind::Folder)
            Folder(file.path);
        else
            File(std::move(file.path), nullptr);
    }

private:
    void Report(InspectedFile& file)
    {
        if (!WriteInspectRecord(sink_, file))
            allWhole_ = false;
    }

    // A named file is always reported; a found one only when it has a link header.
    void File(std::string path, const HeadCheck* wanted)
    {
        InspectedFile file;
        file.path = std::move(path);
        file.readResult = ReadHostFile(file.path, MaxLinkFileBytes, linkformat::LinkSignatureBytes, wanted ? *wanted : HeadCheck(),
                                       file.bytes, file.size);
        if (file.readResult != S_FALSE)
            Report(file);
    }

    void Folder(const std::string& path)
    {
        std::vector<HostFolderEntry> entries;
        const HRESULT listed = ListHostFolder(path, entries);
        if (FAILED(listed)) {
            InspectedFile file;
            file.path = path;
            file.readResult = listed;
            Report(file);
            return;
        }
        static const HeadCheck linkHeader = HasLinkHeader;
        const std::string prefix = path.ends_with('/') ? path : path + '/';
        for (const HostFolderEntry& entry : entries) {
            if (entry.kind == HostFolderEntry::Kind::Folder)
                Folder(prefix + entry.name);
            else if (entry.kind == HostFolderEntry::Kind::File)
                File(prefix + entry.name, &linkHeader);
        }
    }

    JsonSink sink_;
    bool allWhole_ = true;
};

}  // namespace

int InspectCommand(unsigned int count, WCHAR** paths)
{
    Inspection inspection;
    for (unsigned int index = 0; index < count; ++index)
        inspection.Path(paths[index]);
    return inspection.Status();
}
