#include "jumplistrecord.h"

#include "automaticdestinations.h"
#include "customdestinations.h"
#include "errorfields.h"
#include "inspectfilefields.h"
#include "jumplistoutcome.h"
#include "linkformat/appids.h"

namespace {

constexpr BYTE CompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t AppIdDigits = 16;

bool HasCompoundFileSignature(const BYTE* head, SIZE_T size)
{
    return size >= sizeof CompoundFileSignature &&
           std::equal(CompoundFileSignature, CompoundFileSignature + sizeof CompoundFileSignature, head);
}

std::string_view BaseName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool EndsWithAnyCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size())
        return false;
    text.remove_prefix(text.size() - ending.size());
    for (std::size_t at = 0; at < ending.size(); ++at) {
        const char c = text[at];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != ending[at])
            return false;
    }
    return true;
}

bool NamedCustomDestinations(std::string_view path) { return EndsWithAnyCase(path, ".customdestinations-ms"); }
bool NamedAutomaticDestinations(std::string_view path) { return EndsWithAnyCase(path, ".automaticdestinations-ms"); }

const char* KindName(JumpListKind kind)
{
    return kind == JumpListKind::AutomaticDestinations ? "automatic_destinations" : "custom_destinations";
}

// "app_id": {value, name} from the first 16 characters of the file's name
// when they are hexadecimal digits and the table names them, else null.
void WriteAppId(FieldSink& sink, std::string_view path)
{
    const std::string_view value = BaseName(path).substr(0, AppIdDigits);
    const std::optional<std::string_view> name = linkformat::AppIdName(value);
    sink.Key("app_id");
    if (!name) {
        sink.Null();
        return;
    }
    sink.BeginObject();
    sink.Key("value");
    sink.Ascii(value);
    sink.Key("name");
    sink.Ascii(*name);
    sink.EndObject();
}

void WriteError(FieldSink& sink, const std::optional<JumpListError>& error)
{
    sink.Key("error");
    if (!error) {
        sink.Null();
        return;
    }
    WriteErrorObject(sink, error->result, "what", error->what, error->offset);
}

// The parts of the kind, or each of them null when the file was not read.
void WriteParts(FieldSink& sink, const InspectedFile& file, JumpListKind kind, JumpListOutcome& outcome)
{
    if (SUCCEEDED(file.readResult)) {
        if (kind == JumpListKind::AutomaticDestinations)
            WriteAutomaticDestinations(sink, file.bytes, outcome);
        else
            WriteCustomDestinations(sink, file.bytes, outcome);
        return;
    }
    outcome.error = JumpListError{file.readResult, "file", 0};
    static constexpr const char* AutomaticKeys[] = {"storage", "dest_list", "streams_without_entry"};
    static constexpr const char* CustomKeys[] = {"version", "categories", "overlay"};
    for (const char* key : kind == JumpListKind::AutomaticDestinations ? AutomaticKeys : CustomKeys) {
        sink.Key(key);
        sink.Null();
    }
}

}  // namespace

bool MayBeJumpList(std::string_view path, const BYTE* head, SIZE_T size)
{
    return HasCompoundFileSignature(head, size) ||
           (NamedCustomDestinations(path) && HasCustomDestinationsHeader(head, size));
}

std::optional<JumpListKind> JumpListKindOf(std::string_view path, const std::vector<BYTE>& bytes, bool named)
{
    if (NamedCustomDestinations(path) && HasCustomDestinationsHeader(bytes.data(), bytes.size()))
        return JumpListKind::CustomDestinations;
    const bool signature = HasCompoundFileSignature(bytes.data(), bytes.size());
    if (named ? signature || NamedAutomaticDestinations(path) : signature && IsAutomaticDestinations(bytes))
        return JumpListKind::AutomaticDestinations;
    return std::nullopt;
}

bool WriteJumpListRecord(JsonSink& sink, InspectedFile& file, JumpListKind kind)
{
    JumpListOutcome outcome;
    sink.BeginRecord();
    sink.BeginObject();
    KeyText(sink, "path", PathText(file.path));
    WritePathBytes(sink, file.path);
    KeyAsciiOrNull(sink, "kind", KindName(kind));
    KeyUnsigned(sink, "size", file.size);
    WriteFileSystem(sink, file.fileSystem);
    WriteAppId(sink, file.path);
    WriteParts(sink, file, kind, outcome);
    WriteFindings(sink, outcome.findings);
    WriteError(sink, outcome.error);
    sink.EndObject();
    sink.EndRecord();
    return !outcome.error && !outcome.damaged;
}
