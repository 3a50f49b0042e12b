#include "inspecttarget.h"

#include <memory>

#include "linkaccess.h"
#include "linkformat/linklayout.h"
#include "platform/shell32.h"
#include "platform/shellinterfaces.h"

namespace {

// The longest arguments a link holds: a 16-bit count, and the terminator.
constexpr DWORD MaxArgumentChars = linkformat::LinkMaxCount + 1;

}  // namespace

void WriteTarget(FieldSink& sink, std::vector<BYTE>& bytes, const linkformat::LinkFileSections& sections,
                 InspectFacts& facts)
{
    sink.Key("target");
    sink.BeginObject();
    IShellLinkW* link = nullptr;
    if (facts.loadable)
        (void)CreateLinkFromBytes(bytes, sections, &link);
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
        KeyText(sink, "path", source.path);
        sink.EndObject();
    }
    sink.EndArray();
    sink.EndObject();
}
