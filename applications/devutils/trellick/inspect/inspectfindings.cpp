#include "inspectfindings.h"

#include <string>
#include <string_view>

#include "linkformat/datablocknames.h"
#include "linkformat/linklayout.h"
#include "platform/shlwapi.h"
#include "text/windows1252.h"

namespace {

constexpr std::size_t PaddingRun = 16;

// The command interpreters and script hosts, by file name without extension.
constexpr std::u16string_view Interpreters[] = {u"cmd",     u"powershell", u"pwsh",     u"wscript",
                                                u"cscript", u"mshta",      u"rundll32", u"regsvr32"};

// The string sections as a sentence names them, by kind.
constexpr const char* SectionNames[linkformat::StringSectionCount] = {"description", "relative path",
                                                                     "working directory", "arguments",
                                                                     "icon location"};

bool IsPadding(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u' '; }

std::size_t LongestPadding(std::u16string_view text)
{
    std::size_t longest = 0, run = 0;
    for (char16_t c : text) {
        run = IsPadding(c) ? run + 1 : 0;
        longest = run > longest ? run : longest;
    }
    return longest;
}

// A UNC path (not the local device forms \\?\ and \\.\) or a URL.
bool IsRemote(std::u16string_view location)
{
    if (location.starts_with(u"\\\\?\\") || location.starts_with(u"\\\\.\\"))
        return false;
    if (location.starts_with(u"\\\\") || location.starts_with(u"//"))
        return true;
    const std::size_t scheme = location.find(u"://");
    if (scheme == std::u16string_view::npos || scheme < 2)
        return false;
    for (std::size_t i = 0; i < scheme; ++i) {
        const char16_t c = location[i];
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
              c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

// A drive path or a UNC path.
bool IsAbsolute(std::u16string_view path)
{
    return (path.size() >= 3 && path[1] == u':' && path[2] == u'\\') || path.starts_with(u"\\\\");
}

// The file name of a path without its extension, in lower case.
std::u16string BaseName(std::u16string_view path)
{
    const std::size_t slash = path.find_last_of(u"\\/");
    std::u16string name(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos)
        name.erase(dot);
    for (char16_t& c : name)
        if (c >= u'A' && c <= u'Z')
            c += 0x20;
    return name;
}

// The Unicode text as the ANSI code page writes it, '?' for what it lacks.
std::u16string AsAnsi(std::u16string_view text)
{
    std::u16string ansi;
    for (char16_t c : text) {
        const int byte = UnicodeToWindows1252(c);
        ansi.push_back(byte < 0 ? u'?' : Windows1252ToUnicode(static_cast<BYTE>(byte)));
    }
    return ansi;
}

std::string Ascii(std::u16string_view text)
{
    std::string ascii;
    for (char16_t c : text)
        ascii.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return ascii;
}

using Details = std::vector<std::string>;

Details CutStrings(const InspectFacts& facts)
{
    Details details;
    for (const StringSectionFacts& section : facts.strings)
        if (section.read < section.count && section.count > linkformat::WindowsStringLimit)
            details.push_back(std::string("The ") + SectionNames[section.kind] + " claims " +
                              std::to_string(section.count) + " characters but Windows reads " +
                              std::to_string(section.read) + ", so what follows is read from inside it.");
    return details;
}

Details PaddedArguments(const InspectFacts& facts)
{
    const StringSectionFacts* arguments = facts.String(linkformat::ArgumentsString);
    const std::size_t run = arguments ? LongestPadding(arguments->value) : 0;
    if (run < PaddingRun)
        return {};
    return {"The arguments hold a run of " + std::to_string(run) +
            " white-space characters that hides the rest in the Properties dialog."};
}

Details DataAfterEnd(const InspectFacts& facts)
{
    if (!facts.overlayOffset)
        return {};
    return {"The file has data after the terminal block, at offset " + std::to_string(*facts.overlayOffset) + "."};
}

// Absolute paths only; a path with environment variables is not compared.
Details TargetMismatch(const InspectFacts& facts)
{
    const TargetSource* first = nullptr;
    for (const TargetSource& source : facts.sources) {
        if (!IsAbsolute(source.path) || source.path.find(u'%') != std::u16string::npos)
            continue;
        if (!first)
            first = &source;
        else if (StrCmpIW(first->path.c_str(), source.path.c_str()) != 0)
            return {std::string("The ") + first->from + " target \"" + Ascii(first->path) + "\" differs from the " +
                    source.from + " target \"" + Ascii(source.path) + "\"."};
    }
    return {};
}

Details EnvironmentMismatch(const InspectFacts& facts)
{
    Details details;
    for (const EnvironmentBlockFacts& block : facts.environments)
        if (AsAnsi(block.unicode) != block.ansi)
            details.push_back(std::string("The ") + linkformat::FindDataBlockSpelling(block.signature)->inspectName +
                              " block's ANSI text \"" + Ascii(block.ansi) + "\" and Unicode text \"" +
                              Ascii(block.unicode) + "\" differ.");
    return details;
}

Details RemoteIcon(const InspectFacts& facts)
{
    const StringSectionFacts* icon = facts.String(linkformat::IconLocationString);
    if (icon && IsRemote(icon->value))
        return {"The icon location \"" + Ascii(icon->value) + "\" is on a remote share or a URL."};
    const EnvironmentBlockFacts* block = facts.Environment(EXP_SZ_ICON_SIG);
    if (block && (IsRemote(block->unicode) || IsRemote(block->ansi)))
        return {"The SZ_ICON block's icon \"" + Ascii(block->unicode.empty() ? block->ansi : block->unicode) +
                "\" is on a remote share or a URL."};
    return {};
}

// The window starts minimised: SW_SHOWMINIMIZED or SW_SHOWMINNOACTIVE.
bool StartsMinimised(DWORD showCommand)
{
    return showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE;
}

Details HiddenInterpreter(const InspectFacts& facts)
{
    if (!StartsMinimised(facts.showCommand))
        return {};
    std::u16string target = facts.targetPath;
    if (target.empty() && !facts.sources.empty())
        target = facts.sources.front().path;
    const std::u16string name = BaseName(target);
    for (std::u16string_view interpreter : Interpreters)
        if (name == interpreter)
            return {"The window starts minimised (show command " + std::to_string(facts.showCommand) +
                    ") and the target \"" + Ascii(target) + "\" is a command interpreter or script host."};
    return {};
}

Details Damaged(const InspectFacts& facts)
{
    if (!facts.damaged)
        return {};
    return {"The file could not be read whole; the record's error says where."};
}

constexpr FindingRule Rules[] = {
    {"cut-string", FindingSeverity::Warning, CutStrings},
    {"padded-arguments", FindingSeverity::Alert, PaddedArguments},
    {"data-after-end", FindingSeverity::Warning, DataAfterEnd},
    {"target-mismatch", FindingSeverity::Alert, TargetMismatch},
    {"environment-mismatch", FindingSeverity::Alert, EnvironmentMismatch},
    {"remote-icon", FindingSeverity::Alert, RemoteIcon},
    {"hidden-interpreter", FindingSeverity::Alert, HiddenInterpreter},
    {"damaged", FindingSeverity::Warning, Damaged},
};

}  // namespace

const std::span<const FindingRule> FindingRules = Rules;

std::vector<Finding> FindingsOf(const InspectFacts& facts)
{
    std::vector<Finding> findings;
    for (const FindingRule& rule : FindingRules)
        for (std::string& detail : rule.find(facts))
            findings.push_back({rule.code, rule.severity, std::move(detail)});
    return findings;
}

void WriteFinding(FieldSink& sink, const Finding& finding)
{
    sink.BeginObject();
    sink.Key("code");
    sink.Ascii(finding.code);
    sink.Key("detail");
    sink.Ascii(finding.detail);
    sink.EndObject();
}

void WriteFindings(FieldSink& sink, const std::vector<Finding>& findings)
{
    sink.Key("findings");
    sink.BeginArray();
    for (const Finding& finding : findings)
        WriteFinding(sink, finding);
    sink.EndArray();
}
