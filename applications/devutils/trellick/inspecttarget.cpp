#include "inspecttarget.h"

#include <memory>

#include "argumentconversion.h"
#include "linkaccess.h"
#include "linkformat/linklayout.h"
#include "platform/shell32.h"
#include "platform/shellinterfaces.h"
#include "shlwapi/memorystream.h"

namespace {

// A file up to this size is loaded from its bytes, which a second copy in the
// object keeps within the memory that Inspect may use beyond the largest file.
constexpr SIZE_T ObjectCopyHeadroom = 16 * 1024 * 1024;

// The longest arguments a link holds: a 16-bit count, and the terminator.
constexpr DWORD MaxArgumentChars = LinkMaxCount + 1;

IShellLinkW* LoadLink(InspectedFile& file)
{
    IShellLinkW* link = nullptr;
    if (file.path != "-" && file.bytes.size() > ObjectCopyHeadroom) {
        file.bytes = std::vector<BYTE>();
        const std::u16string path = WideFromUtf8Argument(file.path.c_str());
        return SUCCEEDED(Open(path.c_str(), nullptr, &link, 0)) ? link : nullptr;
    }
    // The object reads the file's bytes where they are, without another copy.
    IStream* stream = nullptr;
    if (FAILED(CreateReadOnlyMemoryStream(file.bytes.data(), file.bytes.size(), &stream)))
        return nullptr;
    (void)CreateLink(stream, true, &link);
    stream->Release();
    return link;
}

}  // namespace

void WriteTarget(linkformat::FieldSink& sink, InspectedFile& file, InspectFacts& facts)
{
    sink.Key("target");
    sink.BeginObject();
    IShellLinkW* link = facts.damaged ? nullptr : LoadLink(file);
    sink.Key("path");
    if (link) {
        auto path = std::make_unique_for_overwrite<WCHAR[]>(MaxTargetPathChars);
        path[0] = 0;
        if (SUCCEEDED(link->GetPath(path.get(), MaxTargetPathChars, nullptr, 0)))
            facts.targetPath = path.get();
        sink.Text(facts.targetPath);
    } else {
        sink.Null();
    }
    sink.Key("arguments");
    if (link) {
        auto arguments = std::make_unique_for_overwrite<WCHAR[]>(MaxArgumentChars);
        arguments[0] = 0;
        (void)link->GetArguments(arguments.get(), MaxArgumentChars);
        sink.Text(arguments.get());
        link->Release();
    } else {
        sink.Null();
    }
    sink.Key("sources");
    sink.BeginArray();
    for (const TargetSource& source : facts.sources) {
        sink.BeginObject();
        sink.Key("from");
        sink.Ascii(source.from);
        linkformat::KeyText(sink, "path", source.path);
        sink.EndObject();
    }
    sink.EndArray();
    sink.EndObject();
}
