/*
 * Tests the facts gathered from one link for signs of deception and writes each hit as a code and
 * an English sentence. WriteFindings runs its checks in a fixed order over InspectFacts, which
 * must be complete by then, and sends the hits through one Findings object whose lifetime opens
 * and closes the JSON array. Link text is compared as UTF-16 and reduced to printable ASCII only
 * for the sentences.
 */
#include "inspectfindings.h"

#include <string>
#include <string_view>

#include "linkformat/datablocknames.h"
#include "linkformat/linklayout.h"
#include "platform/shlwapi.h"
#include "text/windows1252.h"

namespace {

constexpr std::size_t StringReadLimit = 260;
// The shortest run that is reported: 16 white-space characters count, 15 do not.
constexpr std::size_t PaddingRun = 16;

// The command interpreters and script hosts, by file name without extension.
constexpr std::u16string_view Interpreters[] = {u"cmd",     u"powershell", u"pwsh",     u"wscript",
                                                u"cscript", u"mshta",      u"rundll32", u"regsvr32"};

// Any key that is not matched by name comes out as "arguments", so a new string section needs a
// case here.
const char* SectionName(const char* key)
{
    std::string_view name = key;
    if (name == "description")
        return "description";
    if (name == "relative_path")
        return "relative path";
    if (name == "working_directory")
        return "working directory";
    return name == "icon_location" ? "icon location" : "arguments";
}

class Findings {
public:
    // The caller must have written the array's key already. Until the destructor ends the array,
    // everything sent to the sink lands inside it.
    explicit Findings(linkformat::FieldSink& sink) : sink_(sink) { sink_.BeginArray(); }
    ~Findings() { sink_.EndArray(); }

    void Add(const char* code, const std::string& detail)
    {
        sink_.BeginObject();
        sink_.Key("code");
        sink_.Ascii(code);
        sink_.Key("detail");
        sink_.Ascii(detail);
        sink_.EndObject();
    }

private:
    linkformat::FieldSink& sink_;
};

bool IsPadding(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == u' '; }

// Any other character resets the run: two spaces and a tab between "a" and "b", then one space at
// the end, give 3.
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
    // The device forms also start with two backslashes, so they must be ruled out before the UNC
    // test below.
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
    // "C:\Tools\CMD.EXE" becomes "cmd". Only the last extension goes, so "a.b.exe" becomes "a.b";
    // a path without a separator is taken whole.
    const std::size_t slash = path.find_last_of(u"\\/");
    std::u16string name(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
    const std::size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos)
        name.erase(dot);
    // Folding ASCII letters is enough, because the names in Interpreters are lower-case ASCII.
    for (char16_t& c : name)
        if (c >= u'A' && c <= u'Z')
            c += 0x20;
    return name;
}

// The Unicode text as the ANSI code page writes it, '?' for what it lacks.
std::u16string AsAnsi(std::u16string_view text)
{
    // The result is turned back into UTF-16 so that it can be compared directly with the block's
    // decoded ANSI text. A character outside the code page, such as U+4E2D, becomes '?', which is
    // what a faithful ANSI copy would hold too.
    std::u16string ansi;
    for (char16_t c : text) {
        const int byte = UnicodeToWindows1252(c);
        ansi.push_back(byte < 0 ? u'?' : Windows1252ToUnicode(static_cast<BYTE>(byte)));
    }
    return ansi;
}

// Keeps the details printable. Each UTF-16 unit gives one character, so a surrogate pair shows as
// two question marks.
std::string Ascii(std::u16string_view text)
{
    std::string ascii;
    for (char16_t c : text)
        ascii.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return ascii;
}

}  // namespace

void WriteFindings(linkformat::FieldSink& sink, const InspectFacts& facts)
{
    sink.Key("findings");
    // Lives until the function returns, so every check below writes into the same array, which
    // stays empty when nothing is found.
    Findings findings(sink);

    // Both counts come from the reader of the strings: a claim of 300 that was read as 260 is
    // reported, while a claim of exactly 260 is not.
    for (const StringSectionFacts& section : facts.strings)
        if (section.read < section.count && section.count > StringReadLimit)
            findings.Add("cut-string", std::string("The ") + SectionName(section.key) + " claims " +
                                           std::to_string(section.count) + " characters but Windows reads " +
                                           std::to_string(section.read) + ", so what follows is read from inside it.");

    if (const StringSectionFacts* arguments = facts.String("arguments")) {
        const std::size_t run = LongestPadding(arguments->value);
        if (run >= PaddingRun)
            findings.Add("padded-arguments", "The arguments hold a run of " + std::to_string(run) +
                                                 " white-space characters that hides the rest in the Properties dialog.");
    }

    if (facts.overlayOffset)
        findings.Add("data-after-end",
                     "The file has data after the terminal block, at offset " + std::to_string(*facts.overlayOffset) + ".");

    // Absolute paths only; a path with environment variables is not compared.
    const TargetSource* first = nullptr;
    // Each later absolute path is compared, ignoring case, with the first one found. The loop
    // stops at the first difference, so a link has at most one of these findings.
    for (const TargetSource& source : facts.sources) {
        if (!IsAbsolute(source.path) || source.path.find(u'%') != std::u16string::npos)
            continue;
        if (!first) {
            first = &source;
        } else if (StrCmpIW(first->path.c_str(), source.path.c_str()) != 0) {
            findings.Add("target-mismatch", std::string("The ") + first->from + " target \"" + Ascii(first->path) +
                                                "\" differs from the " + source.from + " target \"" +
                                                Ascii(source.path) + "\".");
            break;
        }
    }

    // The comparison is exact, case included. The signature must be one that FindDataBlockSpelling
    // knows, because its result is used directly.
    for (const EnvironmentBlockFacts& block : facts.environments)
        if (AsAnsi(block.unicode) != block.ansi)
            findings.Add("environment-mismatch",
                         std::string("The ") + linkformat::FindDataBlockSpelling(block.signature)->inspectName +
                             " block's ANSI text \"" + Ascii(block.ansi) + "\" and Unicode text \"" +
                             Ascii(block.unicode) + "\" differ.");

    const StringSectionFacts* icon = facts.String("icon_location");
    const EnvironmentBlockFacts* iconEnvironment = facts.Environment(EXP_SZ_ICON_SIG);
    // The header's icon string comes first and the SZ_ICON block is looked at only if that string
    // is missing or local, so the code appears at most once.
    if (icon && IsRemote(icon->value))
        findings.Add("remote-icon", "The icon location \"" + Ascii(icon->value) + "\" is on a remote share or a URL.");
    else if (iconEnvironment && (IsRemote(iconEnvironment->unicode) || IsRemote(iconEnvironment->ansi)))
        findings.Add("remote-icon", "The SZ_ICON block's icon \"" +
                                        Ascii(iconEnvironment->unicode.empty() ? iconEnvironment->ansi
                                                                               : iconEnvironment->unicode) +
                                        "\" is on a remote share or a URL.");

    // 2 and 7 are the Windows show commands SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE.
    if (facts.showCommand == 2 || facts.showCommand == 7) {
        std::u16string target = facts.targetPath;
        // Without a resolved target, the source that was added first stands in for it.
        if (target.empty() && !facts.sources.empty())
            target = facts.sources.front().path;
        const std::u16string name = BaseName(target);
        for (std::u16string_view interpreter : Interpreters)
            if (name == interpreter) {
                findings.Add("hidden-interpreter", "The window starts minimised (show command " +
                                                       std::to_string(facts.showCommand) + ") and the target \"" +
                                                       Ascii(target) + "\" is a command interpreter or script host.");
                break;
            }
    }

    if (facts.damaged)
        findings.Add("damaged", "The file could not be read whole; the record's error says where.");
}
