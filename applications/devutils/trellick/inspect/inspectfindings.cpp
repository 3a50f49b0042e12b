/*
 * Judges one link by a table of rules. Each rule is a function that reads the gathered
 * InspectFacts, leaves them unchanged and returns a list of sentences, with a place in the file
 * where there is one. FindingsOf runs the table in order and adds each rule's code and severity;
 * WriteFindings puts the result into the record. The rules do not see each other's results, so one
 * trait of a link may show up under several codes. The facts must be complete before FindingsOf
 * runs, because rules take a missing string, block or list as nothing to report.
 */
#include "inspectfindings.h"

#include <string>
#include <string_view>

#include "controlpanelitems.h"
#include "findingdetail.h"
#include "foldedtext.h"
#include "interpreters.h"
#include "narrowtwins.h"
#include "linkformat/datablocknames.h"
#include "linkformat/linklayout.h"
#include "pathlimits.h"
#include "platform/shelltypes.h"
#include "remotelocations.h"
#include "scriptreferences.h"
#include "stomping.h"
#include "targetpaths.h"
#include "whitespace.h"

namespace {

// The string sections as a sentence names them, by kind.
constexpr const char* SectionNames[linkformat::StringSectionCount] = {"description", "relative path",
                                                                     "working directory", "arguments",
                                                                     "icon location"};

// Where the header keeps the show command.
constexpr FieldExtent ShowCommandField = {linkformat::LinkShowCommandOffset, sizeof(DWORD)};

// The most characters of the visible text after padding that a detail quotes.
constexpr std::size_t QuotedVisibleChars = 40;

// A target source as a sentence names it.
const char* SourceName(std::string_view from)
{
    struct Name {
        std::string_view from;
        const char* name;
    };
    // The names on the left must match the text in TargetSource::from. Those on the right are
    // possessive to fit sentences such as "The ID list's target".
    static constexpr Name Names[] = {{"id_list", "ID list's"},           {"link_info", "LinkInfo's"},
                                     {"environment", "SZ_LINK block's"}, {"known_folder", "KNOWN_FOLDER block's"},
                                     {"special_folder", "SPECIAL_FOLDER block's"}, {"relative_path", "relative path's"}};
    for (const Name& name : Names)
        if (name.from == from)
            return name.name;
    // A source without an entry above still gets a word that can stand in a sentence, not a null
    // pointer.
    return "target's";
}

// The signature must be one that FindDataBlockSpelling has an entry for, since its result is
// dereferenced at once.
const char* BlockName(DWORD signature) { return linkformat::FindDataBlockSpelling(signature)->InspectName(); }

// The components of the ID list's path, each file entry's 8.3 name beside its
// long name: the file entries that end the list are the path's last components.
ComponentPath IdListComponents(const InspectFacts& facts, std::u16string_view path)
{
    ComponentPath components = ComponentsOf(path);
    // Both are walked backwards in step because only their ends line up: the list may begin with
    // items such as a drive, and the first item that is no file entry stops the loop. For
    // C:\Program Files\a.exe the last item pairs with a.exe, and the one before it gives Program
    // Files its alias PROGRA~1.
    auto component = components.rbegin();
    for (auto item = facts.items.rbegin(); item != facts.items.rend() && item->fileEntry && component != components.rend();
         ++item, ++component)
        if (!item->longName.empty() && item->shortName != item->longName)
            component->alias = item->shortName;
    return components;
}

// Only the ID list has two names for a component. The other sources are plain text, so their paths
// are split without aliases.
ComponentPath SourceComponents(const InspectFacts& facts, const TargetSource& source)
{
    return std::string_view(source.from) == "id_list" ? IdListComponents(facts, source.path)
                                                       : ComponentsOf(source.path);
}

using Findings = std::vector<RuleFinding>;

// A read shorter than the count is not enough for this finding; the count must also exceed what
// Windows accepts for a string. The section's kind is the index into SectionNames, so that table
// must keep the order of the kinds.
Findings CutStrings(const InspectFacts& facts)
{
    Findings findings;
    for (const StringSectionFacts& section : facts.strings)
        if (section.read < section.count && section.count > linkformat::WindowsStringLimit)
            findings.push_back({DetailSentence({"The", SectionNames[section.kind], "claims", section.count,
                                                "characters but Windows reads", section.read,
                                                ", so what follows is read from inside it"}),
                                section.extent});
    return findings;
}

Findings PaddedArguments(const InspectFacts& facts)
{
    const StringSectionFacts* arguments = facts.String(linkformat::ArgumentsString);
    const std::optional<Padding> padding = arguments ? FindPadding(arguments->value) : std::nullopt;
    // Also covers a link without arguments: padding is set only when the section exists, so the
    // pointer can be used below.
    if (!padding)
        return {};
    // The part after the run of white space, of which the detail quotes at most 40 characters; the
    // view refers to the text in the facts.
    const std::u16string_view visible = std::u16string_view(arguments->value).substr(padding->visibleStart);
    return {{DetailSentence({"The arguments hold a run of", padding->length,
                             "white-space characters that hides the rest in the Properties dialog; what follows "
                             "starts at index",
                             padding->visibleStart, "with", Quoted{visible.substr(0, QuotedVisibleChars)}}),
             arguments->extent}};
}

// Reports the overlay once, by the most that is known of it: a recognised file kind first, then
// script text, then just its size and place. The first two set the raised mark, with which
// FindingsOf turns this rule's warning into an alert.
Findings DataAfterEnd(const InspectFacts& facts)
{
    if (!facts.overlay)
        return {};
    const OverlayFacts& overlay = *facts.overlay;
    const FieldExtent extent{overlay.offset, overlay.size};
    if (overlay.kind)
        return {{DetailSentence({"The file has", overlay.size, "bytes after the terminal block, at offset",
                                 overlay.offset, ", that are a", overlay.kind, "file"}),
                 extent, true}};
    if (overlay.scriptText)
        return {{DetailSentence({"The file has", overlay.size, "bytes after the terminal block, at offset",
                                 overlay.offset, ", that are the text of a script"}),
                 extent, true}};
    return {{DetailSentence(
                 {"The file has", overlay.size, "bytes after the terminal block, at offset", overlay.offset}),
             extent}};
}

// The first two sources that name different paths.
Findings TargetMismatch(const InspectFacts& facts)
{
    // Kept in the order of facts.sources, so that the pair of indices found below serves for both
    // vectors.
    std::vector<ComponentPath> paths;
    paths.reserve(facts.sources.size());
    for (const TargetSource& source : facts.sources)
        paths.push_back(SourceComponents(facts, source));
    // The mapped share goes along so that a path on the mapped device can be matched with the same
    // path on the share.
    const auto pair = FirstDifferentPaths(paths, facts.mappedShare);
    if (!pair)
        return {};
    const TargetSource& first = facts.sources[pair->first];
    const TargetSource& second = facts.sources[pair->second];
    // No place is given because the difference lies between two parts of the file; offset and size
    // are then written as null.
    return {{DetailSentence({"The", SourceName(first.from), "target", Quoted{first.path}, "differs from the",
                             SourceName(second.from), "target", Quoted{second.path}})}};
}

// Each block is judged by itself, so a link can get several of these. The code page is needed
// because narrow text may be unable to hold characters of its Unicode twin, and a plain comparison
// would call such a pair different.
Findings EnvironmentMismatch(const InspectFacts& facts)
{
    Findings findings;
    for (const EnvironmentBlockFacts& block : facts.environments)
        if (!NarrowTextMatchesTwin(block.ansi, block.unicode, facts.codePage))
            findings.push_back({DetailSentence({"The", BlockName(block.signature), "block's ANSI text",
                                                Quoted{block.ansi}, "and Unicode text", Quoted{block.unicode},
                                                "differ"}),
                                block.extent});
    return findings;
}

// Looks at the icon location and the icon block separately and may report both.
Findings RemoteIcon(const InspectFacts& facts)
{
    Findings findings;
    const StringSectionFacts* icon = facts.String(linkformat::IconLocationString);
    if (icon && IsRemoteLocation(icon->value))
        findings.push_back({DetailSentence({"The icon location", Quoted{icon->value},
                                            "is on another machine: a share or a URL"}),
                            icon->extent});
    // The block is examined whether or not the link flags announce it, unlike in IconPath, which
    // heeds the flag.
    const EnvironmentBlockFacts* block = facts.Environment(EXP_SZ_ICON_SIG);
    // Either text is enough. The Unicode one is quoted when it is remote, else the ANSI one, so
    // the detail shows the text that caused the finding.
    if (block && (IsRemoteLocation(block->unicode) || IsRemoteLocation(block->ansi)))
        findings.push_back({DetailSentence({"The SZ_ICON block's icon",
                                            Quoted{IsRemoteLocation(block->unicode) ? block->unicode : block->ansi},
                                            "is on another machine: a share or a URL"}),
                            block->extent});
    return findings;
}

// The window starts minimised: SW_SHOWMINIMIZED or SW_SHOWMINNOACTIVE.
bool StartsMinimised(DWORD showCommand)
{
    return showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE;
}

// The target's path or a source's that names an interpreter, or the 8.3 name
// of the ID list's last item when that one does.
std::optional<std::u16string> InterpreterTarget(const InspectFacts& facts)
{
    // The 8.3 name of the last item, which is the target's own, or empty text when the list is
    // empty or ends in something other than a file entry.
    const std::u16string_view alias = !facts.items.empty() && facts.items.back().fileEntry
                                          ? std::u16string_view(facts.items.back().shortName)
                                          : std::u16string_view();
    // The first call accepts either name and the second tells which one it was. If the path alone
    // names no interpreter, the short name did, as with a last item whose long name is report.txt
    // and whose short name is CMD.EXE, and the short name is returned.
    if (NamesInterpreter(facts.targetPath, alias))
        return NamesInterpreter(facts.targetPath) ? facts.targetPath : std::u16string(alias);
    if (NamesInterpreter(facts.shownPath))
        return facts.shownPath;
    // Tried last, so that the path the link runs or shows is quoted in preference to one that a
    // single source names.
    for (const TargetSource& source : facts.sources)
        if (NamesInterpreter(source.path))
            return source.path;
    return std::nullopt;
}

Findings HiddenInterpreter(const InspectFacts& facts)
{
    // Tested before the search for an interpreter, which needs to run only for a minimised window.
    if (!StartsMinimised(facts.showCommand))
        return {};
    const std::optional<std::u16string> target = InterpreterTarget(facts);
    if (!target)
        return {};
    // The place given is the show command in the header, not the target, as the target may come
    // from one of several parts.
    return {{DetailSentence({"The window starts minimised (show command", static_cast<ULONGLONG>(facts.showCommand),
                             ") and the target", Quoted{*target}, "is a command interpreter or script host"}),
             ShowCommandField}};
}

// A path whose file name (not "." or "..") ends in a dot or a space.
bool HasStompedName(std::u16string_view path)
{
    // A path without a separator is taken whole as the name. In "C:\a\tool.exe." the name is
    // "tool.exe.", which counts, while "C:\a\.." ends in a plain parent step and does not.
    const std::size_t slash = path.find_last_of(u"\\/");
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    return name != u"." && name != u".." && EndsInDotOrSpace(name);
}

Findings Stomping(const InspectFacts& facts)
{
    Findings findings;
    // One name for each item, in list order, because IdListStomping judges the form of the list as
    // a whole.
    std::vector<ItemName> names;
    names.reserve(facts.items.size());
    for (const IdListItemFacts& item : facts.items)
        names.push_back({item.fileEntry, item.shortName, item.longName});
    switch (IdListStomping(names)) {
    // Taking the first item relies on this form being given only to a list that has one.
    case StompingForm::RelativeIdList:
        findings.push_back({DetailSentence({"The ID list starts with a file entry", Quoted{facts.items.front().shortName},
                                            "that names a relative path, which Windows rewrites"}),
                            facts.items.front().extent});
        break;
    case StompingForm::NameWithSeparator:
        // Looks again for the entry that holds the backslash, since the form alone does not say
        // which it is. The first one found is reported.
        for (const IdListItemFacts& item : facts.items)
            if (item.fileEntry && (item.shortName.find(u'\\') != std::u16string::npos ||
                                   item.longName.find(u'\\') != std::u16string::npos)) {
                findings.push_back({DetailSentence({"The ID list's file entry",
                                                    Quoted{item.longName.empty() ? item.shortName : item.longName},
                                                    "holds a whole path, which Windows rewrites"}),
                                    item.extent});
                // Leaves the loop over the items; the break after it leaves the switch.
                break;
            }
        break;
    case StompingForm::None:
        break;
    }
    // Checked whatever form the ID list has, so a link can get a second finding here. One source
    // is enough, as several sources often name the same path and would repeat it.
    for (const TargetSource& source : facts.sources)
        if (HasStompedName(source.path)) {
            findings.push_back({DetailSentence({"The", SourceName(source.from), "target", Quoted{source.path},
                                                "ends in a dot or a space, which Windows drops and rewrites"})});
            break;
        }
    return findings;
}

// The reason that Explorer shows another target than the one that runs.
std::optional<RuleFinding> ShownDiffers(const InspectFacts& facts)
{
    // The causes are tried in a fixed order and the first that holds is returned, so the plain
    // comparison of the two paths is reached only when neither form of the SZ_LINK block explains
    // the difference.
    const EnvironmentBlockFacts* environment = facts.Environment(EXP_SZ_LINK_SIG);
    // The block counts for the first two causes only when the header's flags announce it.
    const bool expanded = (facts.linkFlags & SLDF_HAS_EXP_SZ) != 0;
    if (environment && expanded && environment->ansi.empty() && environment->unicode.empty() &&
        !(facts.linkFlags & SLDF_PREFER_ENVIRONMENT_PATH))
        return RuleFinding{DetailSentence({"The SZ_LINK block's texts are empty, so the Properties dialog shows no "
                                       "target and hides the arguments of",
                                       Quoted{facts.targetPath}}),
                       environment->extent};
    // The second cause needs text that cannot be a path and that does not contain the file name of
    // the ID list's target. Text that still shows that name is not reported here.
    const TargetSource* idList = facts.Source("id_list");
    if (environment && expanded && idList && HoldsCharacterNoPathMayHold(environment->unicode) &&
        !HoldsIgnoringCase(environment->unicode, OpenedFileName(idList->path)))
        return RuleFinding{DetailSentence({"The SZ_LINK block shows", Quoted{environment->unicode},
                                       ", which no path may be, over the ID list's target", Quoted{idList->path}}),
                       environment->extent};
    // Unequal text is only a first, cheap test. ComparePaths decides, so two spellings that it
    // does not find different, or whose relation it leaves open, are not reported.
    if (facts.shownPath != facts.targetPath &&
        ComparePaths(ComponentsOf(facts.shownPath), ComponentsOf(facts.targetPath), facts.mappedShare) ==
            PathComparison::Different)
        return RuleFinding{DetailSentence({"Explorer shows the target", Quoted{facts.shownPath}, "but the link runs",
                                       Quoted{facts.targetPath}}),
                       environment ? std::optional(environment->extent) : std::nullopt};
    // The length belongs to the path as a whole and not to one item, so no place is given.
    if (idList && IsPathTooLong(idList->path))
        return RuleFinding{DetailSentence({"The ID list's path of", idList->path.size(),
                                       "characters is longer than a path may be, so Explorer cannot show it:",
                                       Quoted{idList->path}})};
    // Here a single item is at fault, so its extent is given; the short name is looked at before
    // the long one.
    for (const IdListItemFacts& item : facts.items)
        for (const std::u16string* name : {&item.shortName, &item.longName})
            if (IsNameTooLong(*name))
                return RuleFinding{DetailSentence({"The ID list's item name of", name->size(),
                                               "characters is longer than a name may be, so Explorer cannot show "
                                               "it:",
                                               Quoted{*name}}),
                               item.extent};
    return std::nullopt;
}

// Wraps the single answer in the list that the table's rules return, so this rule yields one
// finding at most.
Findings ShownTargetDiffers(const InspectFacts& facts)
{
    std::optional<RuleFinding> finding = ShownDiffers(facts);
    return finding ? Findings{std::move(*finding)} : Findings{};
}

// A Control Panel applet item below the Control Panel whose file is no applet
// of Windows.
Findings ControlPanelItem(const InspectFacts& facts)
{
    Findings findings;
    // Set once the Control Panel's folder item has been passed and kept for the rest of the list.
    // An applet item that stands before that folder, or in a list without it, is not reported.
    bool underControlPanel = false;
    for (const IdListItemFacts& item : facts.items) {
        if (underControlPanel && item.controlPanelFile && IsForeignControlPanelItem(*item.controlPanelFile))
            findings.push_back({DetailSentence({"The Control Panel item names", Quoted{*item.controlPanelFile},
                                                ", which is no Control Panel applet of Windows"}),
                                item.extent});
        // Updated after the check, so that it speaks of the items before the current one.
        underControlPanel = underControlPanel || item.controlPanelRoot;
    }
    return findings;
}

// Two separate checks, on the SZ_LINK block and on the arguments; a link can fail both.
Findings EnvironmentScript(const InspectFacts& facts)
{
    Findings findings;
    if (const EnvironmentBlockFacts* environment = facts.Environment(EXP_SZ_LINK_SIG)) {
        // Falls back to the ANSI text when the Unicode one names no script. That text has not been
        // tested yet, hence the test below.
        const std::u16string& text = NamesScript(environment->unicode) ? environment->unicode : environment->ansi;
        if (NamesScript(text))
            findings.push_back(
                {DetailSentence({"The SZ_LINK block names the script", Quoted{text}}), environment->extent});
    }
    const StringSectionFacts* arguments = facts.String(linkformat::ArgumentsString);
    if (arguments && SlicesVariablesOrReadsEnv(arguments->value))
        findings.push_back({DetailSentence({"The arguments", Quoted{arguments->value},
                                            "build their command from environment variables"}),
                            arguments->extent});
    return findings;
}

// An icon location's file: the text before a ",index" that ends it.
std::u16string_view IconFile(std::u16string_view icon)
{
    // "C:\a\x.ico,3" gives "C:\a\x.ico". In "C:\a,b\x.ico" a separator follows the last comma, so
    // the comma belongs to a folder's name and the text is kept whole.
    const std::size_t comma = icon.find_last_of(u',');
    return comma == std::u16string_view::npos || icon.find_first_of(u"\\/", comma) != std::u16string_view::npos
               ? icon
               : icon.substr(0, comma);
}

// The icon's path: the icon block's when the flags say to use it, else the
// icon location's.
std::optional<std::pair<std::u16string, FieldExtent>> IconPath(const InspectFacts& facts)
{
    // The block wins only if the flag is set and its Unicode text is not empty; otherwise the icon
    // location is used. The text is returned with its place, so the finding points at the part it
    // came from.
    const EnvironmentBlockFacts* block = facts.Environment(EXP_SZ_ICON_SIG);
    if (block && (facts.linkFlags & SLDF_HAS_EXP_ICON_SZ) && !block->unicode.empty())
        return std::pair(block->unicode, block->extent);
    const StringSectionFacts* icon = facts.String(linkformat::IconLocationString);
    if (icon && !icon->value.empty())
        return std::pair(icon->value, icon->extent);
    return std::nullopt;
}

// The icon names the target itself (the same path, or the same file name,
// as a 32-bit interpreter shows its 64-bit twin's icon), or the library that
// the arguments hand to the interpreter (rundll32's own DLL).
bool IsTargetsOwnIcon(std::u16string_view icon, std::u16string_view target, std::u16string_view arguments)
{
    // Any one of three matches is enough: the path, the file name, or the file name within the
    // arguments. For rundll32.exe with the arguments "shell32.dll,Control_RunDLL", an icon from
    // shell32.dll is the target's own. The test for an empty name is needed because empty text is
    // found in any arguments and would let each icon pass.
    const std::u16string_view iconFile = OpenedFileName(IconFile(icon));
    return ComparePaths(ComponentsOf(icon), ComponentsOf(target)) == PathComparison::Same ||
           SameTextIgnoringCase(iconFile, OpenedFileName(target)) ||
           (!iconFile.empty() && HoldsIgnoringCase(arguments, iconFile));
}

Findings IconMasquerade(const InspectFacts& facts)
{
    Findings findings;
    const auto icon = IconPath(facts);
    // The target is looked at only for a link that names an icon.
    const std::optional<std::u16string> interpreter = icon ? InterpreterTarget(facts) : std::nullopt;
    // May be null, in which case empty text is passed on and the arguments can match nothing.
    const StringSectionFacts* arguments = facts.String(linkformat::ArgumentsString);
    // The interpreter found may be only an 8.3 name, or a path that is shown but not run, so the
    // icon is compared with the target's path where there is one. The interpreter stands in when
    // that path is empty.
    if (interpreter && icon &&
        !IsTargetsOwnIcon(icon->first, facts.targetPath.empty() ? *interpreter : facts.targetPath,
                          arguments ? std::u16string_view(arguments->value) : std::u16string_view()))
        findings.push_back({DetailSentence({"The target", Quoted{*interpreter},
                                            "is a command interpreter but shows the icon of", Quoted{icon->first}}),
                            icon->second});
    // The rest is independent of the target: the flag and the block should come together, and
    // either one without the other is reported.
    const EnvironmentBlockFacts* block = facts.Environment(EXP_SZ_ICON_SIG);
    const bool flagged = (facts.linkFlags & SLDF_HAS_EXP_ICON_SZ) != 0;
    // A block that is missing has no place to point at, so only the opposite case gives an extent.
    if (flagged && !block)
        findings.push_back({DetailSentence({"The link flags announce an SZ_ICON block that the link does not have"})});
    else if (!flagged && block)
        findings.push_back({DetailSentence({"The link has an SZ_ICON block that its flags do not announce"}),
                            block->extent});
    return findings;
}

Findings Malformed(const InspectFacts& facts)
{
    Findings findings;
    // One finding for each field, in the order in which they were gathered, each pointing at the
    // field that holds the value.
    for (const MalformedField& field : facts.malformed)
        findings.push_back({DetailSentence({"The", field.what, field.value, "points outside its structure"}),
                            field.extent});
    return findings;
}

Findings Damaged(const InspectFacts& facts)
{
    // Gives no place, as the detail refers the reader to the record's error for it.
    if (!facts.damaged)
        return {};
    return {{DetailSentence({"The file could not be read whole; the record's error says where"})}};
}

// The order here is the order of the findings in a record. The severity is the rule's usual one,
// which a single result can raise to an alert. A new rule needs an entry here to run.
constexpr FindingRule Rules[] = {
    {"cut-string", FindingSeverity::Warning, CutStrings},
    {"padded-arguments", FindingSeverity::Alert, PaddedArguments},
    {"data-after-end", FindingSeverity::Warning, DataAfterEnd},
    {"target-mismatch", FindingSeverity::Alert, TargetMismatch},
    {"environment-mismatch", FindingSeverity::Alert, EnvironmentMismatch},
    {"remote-icon", FindingSeverity::Alert, RemoteIcon},
    {"hidden-interpreter", FindingSeverity::Alert, HiddenInterpreter},
    {"stomping", FindingSeverity::Alert, Stomping},
    {"shown-target-differs", FindingSeverity::Alert, ShownTargetDiffers},
    {"control-panel-item", FindingSeverity::Alert, ControlPanelItem},
    {"environment-script", FindingSeverity::Warning, EnvironmentScript},
    {"icon-masquerade", FindingSeverity::Warning, IconMasquerade},
    {"malformed", FindingSeverity::Warning, Malformed},
    {"damaged", FindingSeverity::Warning, Damaged},
};

// With no default case a compiler can warn of an enumerator that was left out; the last return
// serves a value outside the enumeration.
const char* SeverityName(FindingSeverity severity)
{
    switch (severity) {
    case FindingSeverity::Info:
        return "info";
    case FindingSeverity::Warning:
        return "warning";
    case FindingSeverity::Alert:
        return "alert";
    }
    return "info";
}

}  // namespace

// Refers to the table without copying it. Rules has static storage, so the span stays good for the
// whole run.
const std::span<const FindingRule> FindingRules = Rules;

// Runs each rule once and joins the results, grouped by rule. A result's raised mark can only lift
// the severity to an alert; without it the table's severity stands. The detail can be moved out
// because the list that a rule returns is a temporary used nowhere else.
std::vector<Finding> FindingsOf(const InspectFacts& facts)
{
    std::vector<Finding> findings;
    for (const FindingRule& rule : FindingRules)
        for (RuleFinding& found : rule.find(facts))
            findings.push_back({rule.code, found.raised ? FindingSeverity::Alert : rule.severity,
                                std::move(found.detail), found.field});
    return findings;
}

void WriteFinding(FieldSink& sink, const Finding& finding)
{
    sink.BeginObject();
    sink.Key("code");
    sink.Ascii(finding.code);
    sink.Key("severity");
    sink.Ascii(SeverityName(finding.severity));
    KeyText(sink, "detail", finding.detail);
    sink.Key("offset");
    // Both keys are written even without a place, with null as their value, so a place of 0
    // differs from none. Each key must go to the sink directly before its value.
    finding.field ? sink.Unsigned(finding.field->offset) : sink.Null();
    sink.Key("size");
    finding.field ? sink.Unsigned(finding.field->size) : sink.Null();
    sink.EndObject();
}

void WriteFindings(FieldSink& sink, const std::vector<Finding>& findings)
{
    // A link without findings gets an empty array, not a missing key or null.
    sink.Key("findings");
    sink.BeginArray();
    for (const Finding& finding : findings)
        WriteFinding(sink, finding);
    sink.EndArray();
}
