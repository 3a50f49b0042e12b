/*
 * Turns the command line into inspect records. InspectCommand reads the options, chooses the
 * output and hands each path to one Inspection, which reads standard input, a file or a folder
 * tree and passes every result to WriteInspectRecord. The sink's JSON text either streams out as
 * it is or goes through FormattedOutput, which converts and writes one record at a time. A single
 * record that comes back as not whole makes the exit status 1.
 */
#include "inspectcommand.h"

#include "frontend.h"
#include "host/hostfilename.h"
#include "host/hostfolderwalk.h"
#include "inspectoptions.h"
#include "inspectrecord.h"
#include "linkformat/boundedbytes.h"
#include "linkformat/header.h"
#include "linkformat/linklayout.h"
#include "platform/msvcrt.h"

namespace {

// A folder's file is taken when it starts as a link header does.
bool HasLinkHeader(const BYTE* head, SIZE_T size) { return linkformat::HasShellLinkSignature(BoundedBytes(head, size)); }

// Writes each record in a format made from its JSON text.
class FormattedOutput final : public RecordReceiver {
public:
    // The header goes out before any record exists; when the format adds no header text, Write has
    // nothing to send.
    explicit FormattedOutput(OutputFormat format) : format_(format)
    {
        AppendFormatHeader(format_, lines_);
        Write();
    }

    void Record(std::string_view json) override
    {
        (void)AppendFormattedRecord(format_, json, lines_);
        Write();
    }

private:
    void Write()
    {
        if (!lines_.empty())
            (void)_write(1, lines_.data(), static_cast<unsigned int>(lines_.size()));
        // The next record is appended to this buffer, so text left here would be written twice.
        lines_.clear();
    }

    OutputFormat format_;
    std::string lines_;
};

class Inspection {
public:
    // A null receiver is what InspectCommand passes for JSON Lines.
    explicit Inspection(RecordReceiver* receiver) : sink_(receiver) {}

    int Status() const { return allWhole_ ? 0 : 1; }

    void Path(const WCHAR* argument)
    {
        InspectedFile file;
        // Only the exact word "-" means standard input.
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
        // S_FALSE is the one result that drops a file silently: it gets no record and leaves the
        // exit status alone. Without a wanted check an empty HeadCheck is passed.
        file.readResult = ReadHostFile(file.path, MaxLinkFileBytes, linkformat::LinkSignatureBytes, wanted ? *wanted : HeadCheck(),
                                       file.bytes, file.size);
        if (file.readResult != S_FALSE)
            Report(file);
    }

    // Descends depth first. An entry that is neither a folder nor a file is skipped, and a folder
    // that cannot be listed gets a record of its own with the failure.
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
        // Avoids a doubled slash: "a" and "a/" both give "a/b" for the entry "b".
        const std::string prefix = path.ends_with('/') ? path : path + '/';
        for (const HostFolderEntry& entry : entries) {
            if (entry.kind == HostFolderEntry::Kind::Folder)
                Folder(prefix + entry.name);
            else if (entry.kind == HostFolderEntry::Kind::File)
                File(prefix + entry.name, &linkHeader);
        }
    }

    JsonSink sink_;
    // Goes from true to false once and is not set back, so a later good file cannot hide an
    // earlier failure.
    bool allWhole_ = true;
};

}  // namespace

int InspectCommand(unsigned int count, WCHAR** args)
{
    InspectOptions options;
    const std::optional<unsigned int> firstPath = ReadInspectOptions(count, args, options);
    if (!firstPath)
        return ErrMsg(static_cast<int>(ERROR_INVALID_PARAMETER));
    if (*firstPath == count) {
        PrintUsage();
        return static_cast<int>(ERROR_INVALID_PARAMETER);
    }
    // JSON Lines are the records as the sink writes them, streamed.
    std::optional<FormattedOutput> formatted;
    if (options.format != OutputFormat::Jsonl)
        formatted.emplace(options.format);
    // The inspection keeps a pointer to formatted, so formatted has to be declared first and
    // outlive it.
    Inspection inspection(formatted ? &*formatted : nullptr);
    for (unsigned int index = *firstPath; index < count; ++index)
        inspection.Path(args[index]);
    return inspection.Status();
}
