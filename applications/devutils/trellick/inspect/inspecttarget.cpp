#include "inspecttarget.h"

#include <memory>
#include <optional>

#include "linkaccess.h"
#include "linkformat/linklayout.h"
#include "platform/shell32.h"
#include "platform/shellinterfaces.h"
#include "platform/shelltypes.h"
#include "whitespace.h"

namespace {

// The environment block's Unicode text when the flags say to use it and it
// names something (not empty, not white space alone); else nothing.
std::optional<std::u16string> EnvironmentShown(const InspectFacts& facts)
{
    const EnvironmentBlockFacts* environment = facts.Environment(EXP_SZ_LINK_SIG);
    if (!(facts.linkFlags & SLDF_HAS_EXP_SZ) || !environment)
        return std::nullopt;
    for (char16_t c : environment->unicode)
        if (!IsWhiteSpace(c) && !IsZeroWidth(c))
            return environment->unicode;
    return std::nullopt;
}

}  // namespace

WCHAR* ShellAnswerBuffer()
{
    static_assert(MaxArgumentChars >= MaxTargetPathChars);
    thread_local const std::unique_ptr<WCHAR[]> buffer = std::make_unique_for_overwrite<WCHAR[]>(MaxArgumentChars);
    return buffer.get();
}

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
        WCHAR* path = ShellAnswerBuffer();
        path[0] = 0;
        if (SUCCEEDED(link->GetPath(path, MaxTargetPathChars, nullptr, 0)))
            facts.targetPath = path;
        sink.Text(facts.targetPath);
    } else {
        sink.Null();
    }
    const std::optional<std::u16string> environment = EnvironmentShown(facts);
    facts.shownPath = environment ? *environment : facts.targetPath;
    sink.Key("shown");
    if (environment || link)
        sink.Text(facts.shownPath);
    else
        sink.Null();
    sink.Key("arguments");
    if (link) {
        WCHAR* arguments = ShellAnswerBuffer();
        arguments[0] = 0;
        (void)link->GetArguments(arguments, MaxArgumentChars);
        sink.Text(arguments);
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
