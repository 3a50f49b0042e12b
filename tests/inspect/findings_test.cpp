// Each finding shown by a crafted link that has the trick (and by the forms
// that would evade a plainer reading), none for the look-alikes that are no
// trick; the corpus of real links gives only the findings it truly has.

#include <functional>
#include <sstream>
#include <set>

#include "inspectfindings.h"
#include "inspectlinks.h"
#include "jumplistfindings.h"
#include "testsupport.h"

namespace {

using namespace inspecttest;

// One row of FindingTest. The test expects exactly `code` plus `others`, so a new rule that also
// fires on a row's link must be added to that row's `others`, or the row fails.
struct FindingCase {
    std::string name;
    // A function rather than a finished link: the spec is built when the test body calls it.
    std::function<LinkSpec()> link;
    std::string code;  // the finding the trick gives, once
    // Left empty, the severity isn't compared at all; a row that should fix it must write it out.
    std::string severity = "";  // its severity, when the case shows which
    // A multiset, so a code that a link gives twice would have to be listed twice.
    std::multiset<std::string> others = {};  // the codes that the same link truly gives beside it
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the bytes of the struct.
void PrintTo(const FindingCase& c, std::ostream* os) { *os << c.name; }

class FindingTest : public testing::TestWithParam<FindingCase> {};

// The target is given by the LinkInfo alone, without an ID list, so there is no second source that
// could contradict it until a case adds one.
LinkSpec LinkTo(const std::string& path)
{
    LinkSpec spec;
    // Flag 0x2 announces the LinkInfo; without it a reader of the format would take the LinkInfo's
    // bytes for the next section. The OR keeps the flags that LinkSpec starts with.
    spec.flags |= 0x2;
    spec.linkInfo = LocalLinkInfo(path);
    return spec;
}

// The ID list of C:\Windows\<file> (a 0x32 file entry with its long name).
std::vector<Bytes> WindowsItems(const std::string& shortName, const std::u16string& longName)
{
    // Root, drive, folder, file: the order of the items is the path, here C:, Windows, then the
    // file. Type 0x31 marks a folder, which is why its size is 0, and 0x32 a file.
    return {RootItem(), DriveItem('C'), FileEntryItem(0x31, "WINDOWS", u"Windows", 0, 0x5A21, 0x6000),
            FileEntryItem(0x32, shortName, longName, 4096, 0x5A21, 0x6000)};
}

// "工具" (tools) in code page 936, and the folder of that name on drive C.
const std::string Gbk = "\xB9\xA4\xBE\xDF";
// Joined when the program starts, from the string defined just above; the order of these two
// definitions matters. In bytes it is "C:\" and four more, which code page 936 reads as the two
// characters U+5DE5 U+5177.
const std::string GbkTools = "C:\\" + Gbk;

// Takes the spec by value and returns it, so the helpers nest: WithItems(items, LinkTo(path))
// gives a link whose ID list and LinkInfo both name a target, which the mismatch cases need.
LinkSpec WithItems(std::vector<Bytes> items, LinkSpec spec = {})
{
    // Flag 0x1 announces the ID list; items without it would not be read as one.
    spec.flags |= 0x1;
    spec.items = std::move(items);
    return spec;
}

// The string sections in file order: each flag and its text.
LinkSpec WithStrings(LinkSpec spec, std::vector<std::pair<unsigned long, std::u16string>> sections)
{
    // String sections carry no tag in the file. A reader assigns them by the flags in rising order
    // (0x4, 0x8, 0x20, 0x40), so callers must pass them in that order, also across nested calls,
    // since each text is appended to those already there.
    for (const auto& [flag, text] : sections) {
        spec.flags |= flag;
        // The count is in UTF-16 units and agrees with the text. A case that wants a false count,
        // such as CutDescription, fills `strings` itself.
        spec.strings.push_back({static_cast<unsigned>(text.size()), text});
    }
    return spec;
}

// Bits of the header's flags: the first two announce string sections, the last two say that the
// environment block for the target or for the icon is to be used.
constexpr unsigned long ArgumentsFlag = 0x20, IconFlag = 0x40, ExpSzFlag = 0x200, ExpIconFlag = 0x4000;

// The default target is a plain program in C:\Tools, no interpreter, so what a case finds comes
// from its arguments and not from the target.
LinkSpec WithArguments(const std::u16string& arguments, LinkSpec spec = LinkTo("C:\\Tools\\tool.exe"))
{
    return WithStrings(std::move(spec), {{ArgumentsFlag, arguments}});
}

// As with the arguments, the default target is harmless to the rules; the case
// InterpreterWithADocumentsIcon passes cmd.exe instead, because there the pair of target and icon
// is the trick.
LinkSpec WithIcon(const std::u16string& icon, LinkSpec spec = LinkTo("C:\\Tools\\tool.exe"))
{
    return WithStrings(std::move(spec), {{IconFlag, icon}});
}

// The target block (SZ_LINK) with EXP_SZ set, added to the link that `spec` describes.
LinkSpec WithTargetBlock(const std::string& ansi, const std::u16string& unicode, LinkSpec spec)
{
    // The flag decides whether the block's text is what the dialog shows; cases about an unflagged
    // block add the block by hand instead of calling this.
    spec.flags |= ExpSzFlag;
    spec.blocks.push_back(Block(0xA0000001, EnvironmentData(ansi, unicode)));
    return spec;
}

// Wraps a finished spec, whichever source names its target: LinkInfo, ID list or environment
// block.
LinkSpec Minimised(LinkSpec spec)
{
    // 7 is SW_SHOWMINNOACTIVE, minimised without taking the focus. MinimisedComSpec uses 2,
    // SW_SHOWMINIMIZED, so that both values are covered.
    spec.showCommand = 7;
    return spec;
}

// The Control Panel's folder, then an applet item naming `file` after the
// fields that follow its signature.
std::vector<Bytes> ControlPanelItems(const std::u16string& file, const Bytes& fields = linkbuild::Zeros(16))
{
    // The name comes last, behind `fields`, whose length a case can change. With the default it
    // starts 16 bytes after the signature; a reader bound to that distance would miss it in
    // ControlPanelItemAfterItsCounts.
    const Bytes applet = Bytes{0} + linkbuild::U32(0xFFFFFF38) + fields + linkbuild::Wide(file);
    return {RootItem(), linkbuild::GuidItem(0x2E, CLSID_ControlPanel), Item(0x00, applet)};
}

// The local LinkInfo with one 32-bit field replaced.
LinkSpec LinkInfoWithField(std::size_t field, unsigned long value)
{
    // `field` is a byte offset from the start of the LinkInfo, not of the file, and must leave
    // room for four bytes before its end.
    LinkSpec spec = LinkTo("C:\\Tools\\tool.exe");
    const Bytes bytes = linkbuild::U32(value);
    // Overwrites in place: the LinkInfo keeps its length, so everything behind it stays where it
    // was and the changed field is the sole damage.
    std::copy(bytes.begin(), bytes.end(), spec.linkInfo.begin() + static_cast<std::ptrdiff_t>(field));
    return spec;
}

// The codes of a record's findings.
std::multiset<std::string> CodesOf(const std::string& record)
{
    // A multiset keeps repeats, so a rule that reports the same trick twice makes the comparison
    // in the tests fail; a set would hide it.
    std::multiset<std::string> codes;
    // The list's length isn't in the record, so the indices are tried from 0 until At answers
    // "<absent>".
    for (int index = 0; At(record, "/findings/" + std::to_string(index)) != "<absent>"; ++index) {
        const std::string code = At(record, "/findings/" + std::to_string(index) + "/code");
        // At gives a string as JSON text with its quotes; the first and last character are cut
        // off, so the 9 characters of "damaged" with quotes become 7.
        codes.insert(code.substr(1, code.size() - 2));
    }
    return codes;
}

// The finding of `code` in the record, as compact JSON.
std::string FindingOf(const std::string& record, const std::string& code)
{
    // Compares with the quotes put on, as At gives them, and returns the first match; repeats are
    // left to CodesOf.
    for (int index = 0; At(record, "/findings/" + std::to_string(index)) != "<absent>"; ++index)
        if (At(record, "/findings/" + std::to_string(index) + "/code") == "\"" + code + "\"")
            return At(record, "/findings/" + std::to_string(index));
    // The same marker that At gives for a missing value, so callers test for one text in both
    // cases.
    return "<absent>";
}

// `finding` is itself a JSON object as text, so the pointer starts at the finding and not at the
// record.
std::string Key(const std::string& finding, const std::string& key) { return At(finding, "/" + key); }

// Runs each row through the whole inspection, from the bytes of the file to the JSON record, and
// looks at nothing but that record.
TEST_P(FindingTest, NamesTheTrickOnce)
{
    testsupport::TempDir dir;
    const std::string record = RecordOf(dir, GetParam().link().Build());
    // For MinimisedInterpreterWithATrailingDot this becomes {hidden-interpreter, stomping}.
    // Equality of the multisets then rejects a missing, an extra and a repeated finding at once.
    std::multiset<std::string> expected = GetParam().others;
    expected.insert(GetParam().code);
    EXPECT_EQ(CodesOf(record), expected) << record;
    // Looked up by code, not taken from index 0, since a finding listed in `others` may come
    // first.
    const std::string finding = FindingOf(record, GetParam().code);
    EXPECT_NE(Key(finding, "detail"), "\"\"") << record;
    if (!GetParam().severity.empty()) {
        EXPECT_EQ(Key(finding, "severity"), "\"" + GetParam().severity + "\"") << record;
    }
    // A field is located by both its offset and its size, or by neither.
    EXPECT_EQ(Key(finding, "offset") == "null", Key(finding, "size") == "null") << record;
}

// CaseName makes the test names from the rows' names, so a name must be unique within this suite
// and hold letters, digits or underscores alone.
INSTANTIATE_TEST_SUITE_P(
    Inspect, FindingTest,
    testing::Values(
        FindingCase{"CutDescription",
                    [] {
                        // The first number of a string is the count written to the file, the
                        // second part the text that really follows. Here they differ by 40 units,
                        // 300 against 260, which is the trick.
                        LinkSpec spec;
                        spec.flags |= 0x4 | 0x20;  // NAME, ARGS
                        // A count of 300: Windows reads 260 characters, and the arguments from inside.
                        spec.strings = {{300, std::u16string(260, u'd')}, {4, u"-run"}};
                        return spec;
                    },
                    "cut-string", "warning"},
        FindingCase{"PaddedArguments",
                    [] {
                        // The blanks inside the arguments are 32 spaces and a line break, 34 in a
                        // row; 31 of them, as in ThirtyOneBlanksInside, give no finding. The link
                        // needs no target for this rule.
                        LinkSpec spec;
                        spec.flags |= 0x20;
                        const std::u16string arguments = u"/c" + std::u16string(32, u' ') + u"\r\nevil.exe";
                        spec.strings = {{static_cast<unsigned>(arguments.size()), arguments}};
                        return spec;
                    },
                    "padded-arguments"},
        FindingCase{"DataAfterTheTerminalBlock",
                    [] {
                        // Four bytes behind the terminal block are enough. This row leaves the
                        // severity open; PeAfterEnd uses the same bytes and fixes it.
                        LinkSpec spec;
                        spec.trailing = {'M', 'Z', 0x90, 0};
                        return spec;
                    },
                    "data-after-end"},
        FindingCase{"TargetsThatDiffer",
                    [] {
                        // The LinkInfo names notepad.exe and the block x.exe in another folder.
                        // EXP_SZ isn't set, yet the finding is expected: the block is compared as
                        // a source even when its flag is missing.
                        LinkSpec spec = LinkTo("C:\\Windows\\notepad.exe");
                        spec.blocks = {Block(0xA0000001, EnvironmentData("C:\\Temp\\x.exe", u"C:\\Temp\\x.exe"))};
                        return spec;
                    },
                    "target-mismatch", "alert"},
        FindingCase{"EnvironmentTextsThatDiffer",
                    [] {
                        // One block holds the target twice, as ANSI and as Unicode, and here the
                        // two disagree. With no other source in the link there is nothing for
                        // target-mismatch to compare.
                        LinkSpec spec;
                        spec.blocks = {Block(0xA0000001, EnvironmentData("%windir%\\notepad.exe", u"%temp%\\x.exe"))};
                        return spec;
                    },
                    "environment-mismatch", "alert"},
        // Under the code page that its ANSI text suggests, it names another folder.
        FindingCase{"EnvironmentTextsThatDifferInEveryCodePage",
                    [] {
                        LinkSpec spec;
                        // The flag is needed, since an icon block without it would add
                        // icon-masquerade to the findings.
                        spec.flags |= ExpIconFlag;
                        // Decoded with code page 936 the ANSI text is U+5DE5 U+5177, the Unicode
                        // text U+5DE5 U+4F5C: the second character differs, so the difference
                        // isn't a matter of encoding. The look-alike case with U+5177 on both
                        // sides gives nothing.
                        spec.blocks = {Block(0xA0000007, EnvironmentData(GbkTools + "\\a.ico", u"C:\\\u5DE5\u4F5C\\a.ico"))};
                        return spec;
                    },
                    "environment-mismatch", "alert"},
        FindingCase{"NarrowLinkInfoPathOfAnotherFolder",
                    [] {
                        // The ID list says U+5DE5 U+4F5C, the LinkInfo's bytes decode to U+5DE5
                        // U+5177. The drive and file are the same, so the folder alone has to give
                        // the finding.
                        return WithItems({RootItem(), DriveItem('C'), FileEntryItem(0x31, "5DE5~1", u"\u5DE5\u4F5C", 0, 0x5A21, 0x6000),
                                          FileEntryItem(0x32, "A.EXE", u"a.exe", 1, 0x5A21, 0x6000)},
                                         LinkTo(GbkTools + "\\a.exe"));
                    },
                    "target-mismatch", "alert"},
        FindingCase{"EnvironmentTextOnlyInOneCodePage",
                    [] {
                        // An empty ANSI text beside a filled Unicode one counts as a difference;
                        // it must not be passed over as a text that is simply not there.
                        LinkSpec spec;
                        spec.flags |= 0x4000;  // EXP_ICON_SZ
                        spec.blocks = {Block(0xA0000007, EnvironmentData("", u"%windir%\\a.ico"))};
                        return spec;
                    },
                    "environment-mismatch", "alert"},
        FindingCase{"IconOnAShare",
                    [] {
                        LinkSpec spec;
                        spec.flags |= 0x40;
                        // The count is written by hand and must stay equal to the text's length,
                        // 22, when the path is edited; otherwise the case would test a miscounted
                        // string too.
                        spec.strings = {{22, u"\\\\attacker\\icons\\a.ico"}};
                        return spec;
                    },
                    "remote-icon"},
        FindingCase{"IconEnvironmentBlockWithAUrl",
                    [] {
                        // Both texts are the same and the flag is set, which keeps
                        // environment-mismatch and icon-masquerade away and leaves the URL as the
                        // one thing to find.
                        LinkSpec spec;
                        spec.flags |= 0x4000;  // EXP_ICON_SZ
                        spec.blocks = {Block(0xA0000007, EnvironmentData("https://x.test/a.ico", u"https://x.test/a.ico"))};
                        return spec;
                    },
                    "remote-icon"},
        FindingCase{"MinimisedCommandInterpreter",
                    [] {
                        // The interpreter is recognised by the last part of a long path, and needs
                        // the show command beside it: InterpreterShownNormally has cmd.exe without
                        // it and gives nothing.
                        LinkSpec spec = LinkTo("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
                        spec.showCommand = 7;
                        return spec;
                    },
                    "hidden-interpreter"},
        FindingCase{"DamagedFile",
                    [] {
                        LinkSpec spec = LinkTo("C:\\a.exe");
                        // Three bytes of data make a block of 11 bytes: four for the size, four
                        // for the signature, three for the data.
                        spec.blocks = {Block(0xA0000001, {1, 2, 3})};
                        // Changes the lowest byte of the block's size, from 11 to 255, more than
                        // the file has left.
                        spec.blocks[0][0] = 0xFF;  // runs past the file
                        // Without the terminal block the damaged block is the last thing in the
                        // file, so no bytes follow that could make up the claimed size.
                        spec.terminal = false;
                        return spec;
                    },
                    "damaged", "warning"},
        // Padding: the leading run's bound, the spaces past ASCII, and a run
        // split by zero-width characters.
        FindingCase{"SixteenLeadingBlanks", [] { return WithArguments(std::u16string(16, u' ') + u"evil.exe"); },
                    "padded-arguments", "alert"},
        FindingCase{"NoBreakSpacePadding",
                    [] { return WithArguments(u"/c" + std::u16string(200, u'\u00A0') + u"evil.exe"); },
                    "padded-arguments", "alert"},
        FindingCase{"IdeographicSpacePadding",
                    [] { return WithArguments(u"/c" + std::u16string(200, u'\u3000') + u"evil.exe"); },
                    "padded-arguments", "alert"},
        FindingCase{"RunsOfFifteenSplitByZeroWidthSpaces",
                    [] {
                        // 15 is one below the bound for leading blanks, so no run alone would do.
                        // The finding depends on not letting U+200B end a run: 15 + 15 + 15 blanks
                        // come before the text.
                        const std::u16string run(15, u' ');
                        return WithArguments(run + u"\u200B" + run + u"\u200B" + run + u"evil.exe");
                    },
                    "padded-arguments", "alert"},
        FindingCase{"FirstVisibleCharacterPastIndex260",
                    [] { return WithArguments(std::u16string(10, u' ') + std::u16string(250, u'\u200B') + u"evil.exe"); },
                    "padded-arguments", "alert"},
        FindingCase{"DataAfterEndOfNoKnownKind",
                    [] {
                        LinkSpec spec;
                        // Bytes of no recognised kind are reported all the same, but as a warning;
                        // the PE and the script below are alerts.
                        spec.trailing = {1, 2, 3, 4};
                        return spec;
                    },
                    "data-after-end", "warning"},
        FindingCase{"ScriptAfterEnd",
                    [] {
                        LinkSpec spec;
                        // Plain text without a signature at its start such as a PE has: the kind
                        // has to be told from the words in it.
                        const std::string script = "@echo off\r\npowershell -w hidden -c iex $x\r\n";
                        spec.trailing.assign(script.begin(), script.end());
                        return spec;
                    },
                    "data-after-end", "alert"},
        FindingCase{"PeAfterEnd",
                    [] {
                        LinkSpec spec;
                        // The bytes "MZ" that open a PE file raise the finding from warning to
                        // alert.
                        spec.trailing = {'M', 'Z', 0x90, 0};
                        return spec;
                    },
                    "data-after-end", "alert"},
        FindingCase{"ForwardSlashesInTheLinkInfoBesideAnotherFile",
                    [] { return WithItems(WindowsItems("NOTEPAD.EXE", u"notepad.exe"), LinkTo("C:/Evil/x.exe")); },
                    "target-mismatch", "alert"},
        // A single '%' is no variable: the paths are compared.
        FindingCase{"PercentInAFolderNameBesideAnotherFile",
                    [] { return WithItems(WindowsItems("NOTEPAD.EXE", u"notepad.exe"), LinkTo("C:\\100%\\x.exe")); },
                    "target-mismatch", "alert"},
        FindingCase{"ShareOfAnotherDrive",
                    [] {
                        // The ID list says Z:\a.exe, while the LinkInfo maps the share to Y:.
                        // MappedDriveAndItsShare is the counterpart, where both name Z: and
                        // nothing is found.
                        LinkSpec spec = WithItems({RootItem(), DriveItem('Z'),
                                                   FileEntryItem(0x32, "A.EXE", u"a.exe", 1, 0x5A21, 0x6000)});
                        // WithItems sets the flag of the ID list alone, and LinkTo would make a
                        // local LinkInfo, so the share's LinkInfo and its flag are put in by hand.
                        spec.flags |= 0x2;
                        spec.linkInfo = ShareLinkInfo("\\\\server\\share", "Y:", "a.exe");
                        return spec;
                    },
                    "target-mismatch", "alert"},
        FindingCase{"IconAtALongUncPath", [] { return WithIcon(u"\\\\?\\UNC\\attacker\\icons\\a.ico"); },
                    "remote-icon", "alert"},
        FindingCase{"IconAtADeviceUncPath", [] { return WithIcon(u"\\\\.\\UNC\\attacker\\icons\\a.ico"); },
                    "remote-icon", "alert"},
        FindingCase{"IconAtAMixedSlashUncPath", [] { return WithIcon(u"\\/attacker/icons/a.ico"); }, "remote-icon",
                    "alert"},
        FindingCase{"IconAtAFileUrlOfAnotherHost", [] { return WithIcon(u"file://attacker/icons/a.ico"); },
                    "remote-icon", "alert"},
        FindingCase{"IconOverWebDav", [] { return WithIcon(u"\\\\attacker@SSL\\DavWWWRoot\\a.ico"); },
                    "remote-icon", "alert"},
        // The interpreter named as Windows opens it: trailing dots and spaces
        // dropped (which stomping names too), an 8.3 alias, the variable.
        FindingCase{"MinimisedInterpreterWithATrailingDot",
                    [] { return Minimised(LinkTo("C:\\Windows\\System32\\cmd.exe.")); }, "hidden-interpreter",
                    "alert", {"stomping"}},
        FindingCase{"MinimisedInterpreterWithATrailingSpaceAndDot",
                    [] { return Minimised(LinkTo("C:\\Windows\\System32\\cmd.exe .")); }, "hidden-interpreter",
                    "alert", {"stomping"}},
        FindingCase{"MinimisedInterpreterByItsShortName",
                    [] { return Minimised(LinkTo("C:\\Windows\\System32\\WINDOW~1\\v1.0\\POWERS~1.EXE")); },
                    "hidden-interpreter", "alert"},
        FindingCase{"MinimisedInterpreterAsTheShortNameOfAnItem",
                    [] {
                        // The long name is p.exe, no interpreter; the 8.3 name beside it is what
                        // gives powershell away. A check of long names alone would pass this link.
                        return Minimised(WithItems(
                            {RootItem(), DriveItem('C'), FileEntryItem(0x32, "POWERS~1.EXE", u"p.exe", 1, 0x5A21, 0x6000)}));
                    },
                    "hidden-interpreter", "alert"},
        FindingCase{"MinimisedComSpec",
                    [] {
                        LinkSpec spec;
                        // The other minimised value, 2 instead of the 7 that Minimised sets.
                        spec.showCommand = 2;
                        // The block is the link's one source for the target, and it names no file
                        // but a variable, which by default holds the path of cmd.exe.
                        return WithTargetBlock("%COMSPEC%", u"%COMSPEC%", spec);
                    },
                    "hidden-interpreter", "alert"},
        FindingCase{"TargetEndingInADot", [] { return LinkTo("C:\\Users\\Public\\setup.exe."); }, "stomping", "alert"},
        FindingCase{"IdListOfARelativePath",
                    [] { return WithItems({FileEntryItem(0x32, ".\\x.exe", u".\\x.exe", 1, 0x5A21, 0x6000)}); },
                    "stomping", "alert"},
        FindingCase{"FileEntryHoldingAWholePath",
                    [] {
                        // An ID list entry stands for one name, yet the long name here holds a
                        // backslash. The short name X.EXE is ordinary, so the long one must be
                        // looked at.
                        return WithItems({RootItem(), DriveItem('C'),
                                          FileEntryItem(0x32, "X.EXE", u"Users\\x.exe", 1, 0x5A21, 0x6000)});
                    },
                    "stomping", "alert"},
        FindingCase{"TargetBlockEmptyOverAnotherProgram",
                    [] { return WithTargetBlock("", u"", WithItems(WindowsItems("NOTEPAD.EXE", u"notepad.exe"))); },
                    "shown-target-differs", "alert"},
        // The dialog shows a document that no path could be; the ID list
        // runs cmd (the block is a second source that differs, too).
        FindingCase{"TargetBlockThatNoPathMayBe",
                    [] {
                        // A quotation mark can't be part of a Windows file name. cmd.exe isn't
                        // minimised here, which is why hidden-interpreter isn't among the expected
                        // codes.
                        return WithTargetBlock("C:\\Docs\\invoice\"pdf", u"C:\\Docs\\invoice\"pdf",
                                               WithItems(WindowsItems("CMD.EXE", u"cmd.exe")));
                    },
                    "shown-target-differs", "alert", {"target-mismatch"}},
        FindingCase{"ItemNameLongerThanANameMayBe",
                    [] {
                        // One character more than the 255 that a single name may have in a Windows
                        // path.
                        return WithItems({RootItem(), DriveItem('C'),
                                          FileEntryItem(0x32, "A.EXE", std::u16string(256, u'a'), 1, 0x5A21, 0x6000)});
                    },
                    "shown-target-differs", "alert"},
        FindingCase{"ControlPanelItemOnADevicePath",
                    [] { return WithItems(ControlPanelItems(u"\\\\.\\STUXNET\\~WTR4141.TMP")); }, "control-panel-item",
                    "alert"},
        // Two character counts (the file's and the name's) before the file.
        FindingCase{"ControlPanelItemAfterItsCounts",
                    [] {
                        // The two 16-bit counts move the file's name four bytes back, to 20 bytes
                        // after the signature instead of 16, so it must be searched for and not
                        // read at a fixed place.
                        return WithItems(ControlPanelItems(u"\\\\attacker\\s\\x.cpl",
                                                           linkbuild::Zeros(16) + linkbuild::U16(0x2A) + linkbuild::U16(4)));
                    },
                    "control-panel-item", "alert"},
        FindingCase{"ControlPanelItemThatIsNoApplet",
                    [] { return WithItems(ControlPanelItems(u"C:\\Windows\\System32\\evil.dll")); },
                    "control-panel-item", "alert"},
        FindingCase{"TargetBlockNamingAScript",
                    [] { return WithTargetBlock("C:\\Temp\\run.bat", u"C:\\Temp\\run.bat", LinkSpec{}); },
                    "environment-script", "warning"},
        FindingCase{"ArgumentsSlicingAVariable", [] { return WithArguments(u"/c %COMSPEC:~-7,1%md"); },
                    "environment-script", "warning"},
        FindingCase{"ArgumentsReadingTheEnvironmentDrive", [] { return WithArguments(u"-c iex $env:payload"); },
                    "environment-script", "warning"},
        FindingCase{"InterpreterWithADocumentsIcon",
                    [] { return WithIcon(u"C:\\Program Files\\Reader\\reader.exe", LinkTo("C:\\Windows\\System32\\cmd.exe")); },
                    "icon-masquerade", "warning"},
        FindingCase{"IconFlagWithoutItsBlock",
                    [] {
                        LinkSpec spec = LinkTo("C:\\Tools\\tool.exe");
                        // The flag promises an icon block that the link doesn't have; the next
                        // case is the reverse.
                        spec.flags |= ExpIconFlag;
                        return spec;
                    },
                    "icon-masquerade", "warning"},
        FindingCase{"IconBlockWithoutItsFlag",
                    [] {
                        LinkSpec spec = LinkTo("C:\\Tools\\tool.exe");
                        // The same local path in both texts, so neither remote-icon nor
                        // environment-mismatch can explain the finding: it comes from the missing
                        // flag.
                        spec.blocks = {Block(0xA0000007, EnvironmentData("C:\\a.ico", u"C:\\a.ico"))};
                        return spec;
                    },
                    "icon-masquerade", "warning"},
        FindingCase{"VolumeIdSizeOfAllOnes", [] { return LinkInfoWithField(0x1C, 0xFFFFFFFF); }, "malformed",
                    "warning"},
        FindingCase{"LinkInfoHeaderSizeThatWindowsDoesNotWrite", [] { return LinkInfoWithField(0x04, 0x20); },
                    "malformed", "warning"},
        FindingCase{"LinkInfoOffsetPastItsSize", [] { return LinkInfoWithField(0x0C, 0x400); }, "malformed",
                    "warning"}),
    testsupport::CaseName());

// A property store damaged inside ends neither the walk of the blocks nor the
// loading of the link: the PE behind the terminal block is still found, and
// the target still named.
TEST(InspectFindings, DataAfterEndBehindABlockDamagedInside)
{
    testsupport::TempDir dir;
    // The storage below counts 28 bytes: its size, its version, a 16-byte format ID and one
    // property size, 4 + 4 + 16 + 4. That property claims 40 bytes. The block around it has a
    // correct size, so the walk can step over it.
    LinkSpec spec = LinkTo("C:\\a.exe");
    // A storage whose first property claims more than the storage holds.
    spec.blocks = {Block(0xA0000009, linkbuild::U32(28) + linkbuild::U32(0x53505331) + Bytes(16, 0) + linkbuild::U32(40))};
    // Placed behind the terminal block, which is reached only if the walk goes on after the
    // damaged store.
    spec.trailing = {'M', 'Z', 0x90, 0};
    const std::string record = RecordOf(dir, spec.Build());
    EXPECT_EQ(At(record, "/overlay/kind"), "\"PE\"") << record;
    // Findings are read by index here, so the test also fixes their order: the alert comes before
    // the warning.
    EXPECT_EQ(At(record, "/findings/0/code"), "\"data-after-end\"") << record;
    EXPECT_EQ(At(record, "/findings/0/severity"), "\"alert\"") << record;
    EXPECT_EQ(At(record, "/findings/1/code"), "\"damaged\"") << record;
    EXPECT_EQ(At(record, "/error/section"), "\"extra_data\"") << record;
    // The error points at the start of the block that holds the damage, not at the property inside
    // it.
    EXPECT_EQ(At(record, "/error/offset"), At(record, "/extra_data/0/offset")) << record;
    // The LinkInfo comes before the blocks, and the damage behind it must not cost the record its
    // target.
    EXPECT_EQ(At(record, "/target/path"), "\"C:\\\\a.exe\"") << record;
}

// The codes of docs/inspect.md's findings table: its rows "| `code` | when |".
std::set<std::string> CodesOfTheGuide()
{
    // Read from the source tree at run time, so an edit of the guide takes effect in this test
    // without a new build.
    const std::string guide = testsupport::ReadText(std::string(TRELLICK_SOURCE_ROOT) + "docs/inspect.md");
    // If this heading is renamed, `start` is npos and substr below throws, so the test fails
    // instead of comparing an empty set.
    const std::size_t start = guide.find("### Findings");
    // The search starts behind the heading's first character and stops at the next line that
    // begins with '#', of whatever level. If none follows, `end` is npos and the section runs to
    // the end of the text.
    const std::size_t end = guide.find("\n#", start + 1);
    std::set<std::string> codes;
    std::istringstream table(guide.substr(start, end - start));
    // The code starts at index 3, behind "| `", and ends at the next backtick: in "| `damaged` |"
    // that is index 10, so 7 characters are taken. The table's head and rule lines don't start
    // this way and drop out.
    for (std::string line; std::getline(table, line);)
        if (line.starts_with("| `"))
            codes.insert(line.substr(3, line.find('`', 3) - 3));
    return codes;
}

// The codes of the manual page's findings: the ".B" tags of the entries after
// "The findings", hyphens written "\-".
std::set<std::string> CodesOfTheManualPage()
{
    // As with the guide, the text "The findings" must be in the page, or substr throws. Its first
    // occurrence counts.
    const std::string page = testsupport::ReadText(std::string(TRELLICK_SOURCE_ROOT) + "docs/trellick.1");
    std::istringstream lines(page.substr(page.find("The findings")));
    std::set<std::string> codes;
    std::string previous;
    // `previous` is updated in the loop's last part, after the body, so the body sees the line
    // before. The first ".PP" ends the list; one put between the entries would hide those after
    // it.
    for (std::string line; std::getline(lines, line) && line != ".PP"; previous = line)
        if (previous == ".TP" && line.starts_with(".B ")) {
            // Drops ".B " and keeps the rest of the line, so a tag must hold the code and nothing
            // behind it.
            std::string code = line.substr(3);
            // Erases the backslash and leaves the hyphen, so "data\-after\-end" becomes
            // "data-after-end" in two rounds. Each round removes one match, which ends the loop.
            for (std::size_t at; (at = code.find("\\-")) != std::string::npos;)
                code.erase(at, 1);
            codes.insert(code);
        }
    return codes;
}

// Ties the program's tables to both documents: a code added, renamed or removed in one place fails
// here until the others follow.
TEST(InspectFindings, EveryCodeOfTheTableIsDocumentedAndEveryDocumentedCodeIsInIt)
{
    std::set<std::string> table;
    for (const FindingRule& rule : FindingRules)
        table.insert(rule.code);
    // Jump list codes are kept in a table of their own but share the documents' lists, so both
    // tables have to be joined before comparing.
    for (const JumpListFindingCode& code : JumpListFindingCodes)
        table.insert(code.name);
    // Equality of the sets checks both directions, undocumented codes and documented ones that
    // don't exist; a code listed twice goes unnoticed.
    EXPECT_EQ(CodesOfTheGuide(), table);
    EXPECT_EQ(CodesOfTheManualPage(), table);
}

// What is close to a trick but is none: a run of 15 blanks, a UNC path that
// is a local device path, a minimised program that is no interpreter, and
// one target named the same way by two sources in other cases.
TEST(InspectFindings, LooksAlikeThatAreNoTrick)
{
    // Puts several near misses into one link, so it also shows that they don't add up to a finding
    // together.
    testsupport::TempDir dir;
    LinkSpec spec = LinkTo("C:\\Windows\\notepad.exe");
    spec.flags |= 0x20 | 0x40;
    const std::u16string arguments = u"a" + std::u16string(15, u' ') + u"b";
    // Arguments before icon, as the order of their flags demands. The icon's path "\\?\C:\a.ico"
    // has 12 characters; it starts like a share but leads to a drive.
    spec.strings = {{static_cast<unsigned>(arguments.size()), arguments}, {12, u"\\\\?\\C:\\a.ico"}};
    spec.showCommand = 7;
    // Differs from the LinkInfo's path in letter case alone, and Windows paths are compared
    // without regard to case.
    spec.blocks = {Block(0xA0000001, EnvironmentData("c:\\windows\\NOTEPAD.EXE", u"c:\\windows\\NOTEPAD.EXE"))};
    const std::string record = RecordOf(dir, spec.Build());
    EXPECT_EQ(At(record, "/findings"), "[]") << record;
}

// Look-alikes that are no trick: each link gives no finding at all.
struct LookAlikeCase {
    // Has no code or severity, since the expected result is the same for each row: an empty list.
    // Many rows are the counterpart of a FindingCase just across the bound.
    std::string name;
    std::function<LinkSpec()> link;
};
// Gives the row's name in failure messages, as for FindingCase.
void PrintTo(const LookAlikeCase& c, std::ostream* os) { *os << c.name; }

// A fixture apart from FindingTest, because a fixture has one parameter type and its tests run for
// every row instantiated on it.
class LookAlikeTest : public testing::TestWithParam<LookAlikeCase> {};

TEST_P(LookAlikeTest, GivesNoFinding)
{
    testsupport::TempDir dir;
    const std::string record = RecordOf(dir, GetParam().link().Build());
    // Compares with an empty list, not with a missing one: the record must hold the key `findings`
    // even when there is nothing to report.
    EXPECT_EQ(At(record, "/findings"), "[]") << record;
}

// When a rule is widened, a failure here shows that it now hits ordinary links; the row's name
// says which kind.
INSTANTIATE_TEST_SUITE_P(
    Inspect, LookAlikeTest,
    testing::Values(
        LookAlikeCase{"MappedDriveAndItsShare",
                      [] {
                          // The ID list gives Z:\Tools\a.exe, the LinkInfo the share on Z: with
                          // the rest "Tools\a.exe". Joined through the drive letter they are one
                          // file, though one source speaks of a server.
                          LinkSpec spec = WithItems({RootItem(), DriveItem('Z'),
                                                     FileEntryItem(0x31, "TOOLS", u"Tools", 0, 0x5A21, 0x6000),
                                                     FileEntryItem(0x32, "A.EXE", u"a.exe", 1, 0x5A21, 0x6000)});
                          spec.flags |= 0x2;
                          spec.linkInfo = ShareLinkInfo("\\\\server\\share", "Z:", "Tools\\a.exe");
                          return spec;
                      }},
        LookAlikeCase{"PercentInAFolderNameOfTheSamePath",
                      [] {
                          // Both sources say C:\100%\a.exe. With
                          // PercentInAFolderNameBesideAnotherFile this shows that the lone '%'
                          // neither stops the comparison nor disturbs it.
                          return WithItems({RootItem(), DriveItem('C'),
                                            FileEntryItem(0x31, "100%", u"100%", 0, 0x5A21, 0x6000),
                                            FileEntryItem(0x32, "A.EXE", u"a.exe", 1, 0x5A21, 0x6000)},
                                           LinkTo("C:\\100%\\a.exe"));
                      }},
        // A path with a variable of no fixed shape is not compared, though it
        // starts with a drive.
        LookAlikeCase{"AbsolutePathWithAVariableBesideAVariableFreeOne",
                      [] {
                          LinkSpec spec = LinkTo("C:\\Users\\ann\\AppData\\Local\\Temp\\x.exe");
                          // Even the file names differ, y.exe against x.exe, and still nothing is
                          // reported, because a path with %USERNAME% is left out of the
                          // comparison.
                          spec.blocks = {Block(0xA0000001, EnvironmentData("C:\\Users\\%USERNAME%\\y.exe",
                                                                           u"C:\\Users\\%USERNAME%\\y.exe"))};
                          return spec;
                      }},
        LookAlikeCase{"ShortNamesOfTheSameItems",
                      [] {
                          // The LinkInfo uses the 8.3 names and the items hold both forms, so each
                          // part of the path has to match either the short or the long name of its
                          // item.
                          return WithItems({RootItem(), DriveItem('C'),
                                            FileEntryItem(0x31, "PROGRA~1", u"Program Files", 0, 0x5A21, 0x6000),
                                            FileEntryItem(0x32, "LONGNA~1.EXE", u"long name.exe", 1, 0x5A21, 0x6000)},
                                           LinkTo("C:\\PROGRA~1\\LONGNA~1.EXE"));
                      }},
        LookAlikeCase{"TargetBlockOfAFixedVariable",
                      [] {
                          // %SystemRoot% is taken as C:\Windows, which makes the block's path
                          // equal to the ID list's. It also shows that a variable in the target
                          // block is no environment-script by itself.
                          return WithTargetBlock("%SystemRoot%\\System32\\cmd.exe", u"%SystemRoot%\\System32\\cmd.exe",
                                                 WithItems({RootItem(), DriveItem('C'),
                                                            FileEntryItem(0x31, "WINDOWS", u"Windows", 0, 0x5A21, 0x6000),
                                                            FileEntryItem(0x31, "System32", u"System32", 0, 0x5A21, 0x6000),
                                                            FileEntryItem(0x32, "cmd.exe", u"cmd.exe", 1, 0x5A21, 0x6000)}));
                      }},
        LookAlikeCase{"LocalFileUrlIcon", [] { return WithIcon(u"file:///C:/icons/a.ico"); }},
        LookAlikeCase{"InterpreterShownNormally", [] { return LinkTo("C:\\Windows\\System32\\cmd.exe"); }},
        LookAlikeCase{"InterpreterWithItsOwnIcon",
                      [] { return WithIcon(u"%SystemRoot%\\System32\\cmd.exe", LinkTo("C:\\Windows\\System32\\cmd.exe")); }},
        LookAlikeCase{"RundllWithTheIconOfItsLibrary",
                      [] {
                          // rundll32 runs a library, so an icon from the library that its
                          // arguments name is normal. The corpus test at the end has the other
                          // kind, where icon and arguments name different libraries.
                          return WithStrings(LinkTo("C:\\Windows\\System32\\rundll32.exe"),
                                             {{ArgumentsFlag, u"shell32.dll,Control_RunDLL"},
                                              {IconFlag, u"%SystemRoot%\\System32\\shell32.dll"}});
                      }},
        LookAlikeCase{"FifteenLeadingBlanks", [] { return WithArguments(std::u16string(15, u' ') + u"a.txt"); }},
        LookAlikeCase{"ThirtyOneBlanksInside",
                      [] { return WithArguments(u"a.txt" + std::u16string(31, u'\u00A0') + u"b.txt"); }},
        LookAlikeCase{"FileOnTheDesktopFirst",
                      [] { return WithItems({FileEntryItem(0x32, "X.EXE", u"x.exe", 1, 0x5A21, 0x6000)}); }},
        LookAlikeCase{"RelativePathToTheParentFolder",
                      [] {
                          LinkSpec spec = LinkTo("C:\\Tools\\tool.exe");
                          // Flag 0x8 is the relative path. Its text is nothing but dots, which
                          // must not be taken for a name ending in a dot as in the stomping cases.
                          return WithStrings(spec, {{0x8, u".."}});
                      }},
        LookAlikeCase{"ControlPanelApplet",
                      [] { return WithItems(ControlPanelItems(u"C:\\Windows\\System32\\desk.cpl")); }},
        LookAlikeCase{"TargetBlockNamingAProgram",
                      [] {
                          // The counterpart of TargetBlockNamingAScript: a flagged block that
                          // names an .exe, the same one as the LinkInfo.
                          return WithTargetBlock("C:\\Tools\\tool.exe", u"C:\\Tools\\tool.exe", LinkTo("C:\\Tools\\tool.exe"));
                      }},
        LookAlikeCase{"IconBlockWithItsFlag",
                      [] {
                          LinkSpec spec = LinkTo("C:\\Tools\\tool.exe");
                          // Flag and block together, where the two icon-masquerade cases have one
                          // without the other.
                          spec.flags |= ExpIconFlag;
                          spec.blocks = {Block(0xA0000007, EnvironmentData("C:\\a.ico", u"C:\\a.ico"))};
                          return spec;
                      }},
        LookAlikeCase{"UnicodeLinkInfoHeader", [] { return LinkInfoWithField(0x04, 0x1C); }},
        // Narrow text compared in the link's code page (936 here): the
        // environment block's two texts, and the LinkInfo's path and share
        // beside the ID list's long names.
        LookAlikeCase{"EnvironmentTextsThatAgreeInTheLinksCodePage",
                      [] {
                          LinkSpec spec;
                          spec.flags |= ExpIconFlag;
                          // The ANSI bytes decode to U+5DE5 U+5177 under code page 936, just what
                          // the Unicode text says. Read in another code page they would seem to
                          // name a different folder.
                          spec.blocks = {Block(0xA0000007, EnvironmentData(GbkTools + "\\a.ico", u"C:\\\u5DE5\u5177\\a.ico"))};
                          return spec;
                      }},
        LookAlikeCase{"NarrowLinkInfoPathInTheLinksCodePage",
                      [] {
                          // The item's long name is Unicode and the LinkInfo's path is in code
                          // page 936; the short name 5DE5~1 doesn't occur in the LinkInfo, so the
                          // match must come from decoding its bytes.
                          return WithItems({RootItem(), DriveItem('C'), FileEntryItem(0x31, "5DE5~1", u"\u5DE5\u5177", 0, 0x5A21, 0x6000),
                                            FileEntryItem(0x32, "A.EXE", u"a.exe", 1, 0x5A21, 0x6000)},
                                           LinkTo(GbkTools + "\\a.exe"));
                      }},
        LookAlikeCase{"NarrowShareInTheLinksCodePage",
                      [] {
                          LinkSpec spec = WithItems({RootItem(), DriveItem('Z'),
                                                     FileEntryItem(0x32, Gbk + ".EXE", u"\u5DE5\u5177.exe", 1, 0x5A21, 0x6000)});
                          spec.flags |= 0x2;
                          // The bytes of code page 936 occur in the share's name and in the path
                          // behind it, so both have to be decoded before the file is compared with
                          // the item.
                          spec.linkInfo = ShareLinkInfo("\\\\server\\" + Gbk, "Z:", Gbk + ".exe");
                          return spec;
                                            }}),
    testsupport::CaseName());

// Each finding locates the field that shows it: the header's show command,
// a string section from its count, the volume ID's size field.
TEST(InspectFindings, LocateTheFieldThatShowsThem)
{
    // Offsets in a record count from the start of the file; the numbers below follow from the 76
    // bytes of the header.
    testsupport::TempDir dir;
    const std::string hidden = RecordOf(dir, Minimised(LinkTo("C:\\Windows\\System32\\cmd.exe")).Build());
    // The show command is the 32-bit field at offset 60 of the header, so its place doesn't depend
    // on what the link holds.
    EXPECT_EQ(At(hidden, "/findings/0/offset"), "60") << hidden;
    EXPECT_EQ(At(hidden, "/findings/0/size"), "4") << hidden;
    const std::string padded = RecordOf(dir, WithArguments(std::u16string(16, u' ') + u"x").Build());
    // This link has no ID list, so its LinkInfo follows the header directly and the arguments, its
    // first string section, follow the LinkInfo.
    const std::size_t argumentsAt = 76 + LocalLinkInfo("C:\\Tools\\tool.exe").size();
    EXPECT_EQ(At(padded, "/findings/0/offset"), std::to_string(argumentsAt)) << padded;
    // The section is its 16-bit count and the text: 2 bytes, then 16 blanks and one letter at 2
    // bytes each, 36 in all.
    EXPECT_EQ(At(padded, "/findings/0/size"), std::to_string(2 + 2 * 17)) << padded;
    const std::string volume = RecordOf(dir, LinkInfoWithField(0x1C, 0xFFFFFFFF).Build());
    // The field's offset inside the LinkInfo is added to the header's size: 76 + 28 = 104.
    EXPECT_EQ(At(volume, "/findings/0/offset"), std::to_string(76 + 0x1C)) << volume;
    EXPECT_EQ(At(volume, "/findings/0/size"), "4") << volume;
    // The detail gives the value found, 0xFFFFFFFF, in decimal.
    EXPECT_NE(At(volume, "/findings/0/detail").find("4294967295"), std::string::npos) << volume;
    const std::string mismatch = RecordOf(dir, WithItems(WindowsItems("NOTEPAD.EXE", u"notepad.exe"), LinkTo("C:/Evil/x.exe")).Build());
    // A mismatch lies between two sources, so no single field shows it and the offset is null.
    EXPECT_EQ(At(mismatch, "/findings/0/offset"), "null") << mismatch;
}

// A detail quotes the file's text exactly: past ASCII as it stands, a DEL
// escaped, never a '?' in place of either.
TEST(InspectFindings, DetailsQuoteTheFileTextExactly)
{
    testsupport::TempDir dir;
    // The path mixes a letter of Latin-1, a DEL and a character outside every single-byte Western
    // code page, and holds no '?' of its own, on which the last check relies.
    const std::string record = RecordOf(dir, WithIcon(u"\\\\srv\\BRO\u00DFURY\\a\u007F\u4E2D.ico").Build());
    const std::string detail = At(record, "/findings/0/detail");
    // The record escapes the DEL; read back, the detail holds it.
    EXPECT_NE(detail.find("\\\\\\\\srv\\\\BRO\xC3\x9FURY\\\\a\x7F\xE4\xB8\xAD.ico"), std::string::npos) << detail;
    // Looks at the raw record, not at what At returns: there the DEL must not stand as a byte.
    EXPECT_EQ(record.find('\x7F'), std::string::npos) << record;
    EXPECT_EQ(detail.find('?'), std::string::npos) << detail;
}

// The two ways an ID list is damaged keep their own error codes: items that
// do not fit the list's size, and a list that runs past the end of the file.
TEST(InspectFindings, DamagedIdListsKeepTheirErrorCodes)
{
    testsupport::TempDir dir;
    LinkSpec cut = WithItems({RootItem()});
    Bytes cutFile = cut.Build();
    // Offset 78 is the low byte of the first item's size: 76 bytes of header, then the list's own
    // 16-bit size. Lowering it by 4 puts the item's end inside its own bytes, where the next
    // item's size is then read.
    cutFile[78] = static_cast<unsigned char>(cutFile[78] - 4);  // the item claims more than the list holds
    const std::string inside = RecordOf(dir, cutFile);
    // The HRESULT form of ERROR_INVALID_DATA (13).
    EXPECT_EQ(At(inside, "/error/result"), "\"0x8007000D\"") << inside;
    EXPECT_EQ(FindingOf(inside, "damaged") == "<absent>", false) << inside;
    // Written by hand so that the list can claim 2000 bytes while a single item follows it. 0x1
    // announces the list and 0x80 marks the strings as Unicode.
    Bytes pastEnd = linkbuild::Header(0x1 | 0x80) + linkbuild::U16(2000) + RootItem();
    const std::string past = RecordOf(dir, pastEnd);
    // The HRESULT form of ERROR_HANDLE_EOF (38). A change that folds both kinds of damage into one
    // code fails here, even though both give the finding `damaged`.
    EXPECT_EQ(At(past, "/error/result"), "\"0x80070026\"") << past;
    EXPECT_EQ(FindingOf(past, "damaged") == "<absent>", false) << past;
}

// target.shown: the target block's text when EXP_SZ is set and it names a
// path, else the target's path.
TEST(InspectTarget, ShownIsWhatExplorerShows)
{
    testsupport::TempDir dir;
    const std::string block = RecordOf(
        dir, WithTargetBlock("%SystemRoot%\\notepad.exe", u"%SystemRoot%\\notepad.exe", LinkTo("C:\\Windows\\notepad.exe")).Build());
    // The text is shown as the block has it, with the variable not expanded.
    EXPECT_EQ(At(block, "/target/shown"), R"("%SystemRoot%\\notepad.exe")") << block;
    LinkSpec unflagged = LinkTo("C:\\Windows\\notepad.exe");
    // The block names another file but EXP_SZ isn't set, so the target's own path must be shown.
    unflagged.blocks = {Block(0xA0000001, EnvironmentData("C:\\x.exe", u"C:\\x.exe"))};
    const std::string without = RecordOf(dir, unflagged.Build());
    EXPECT_EQ(At(without, "/target/shown"), R"("C:\\Windows\\notepad.exe")") << without;
    // The flag is set here, but three blanks name no path; this is the second way to fall back to
    // the target's path.
    const std::string blank = RecordOf(dir, WithTargetBlock("   ", u"   ", LinkTo("C:\\Windows\\notepad.exe")).Build());
    EXPECT_EQ(At(blank, "/target/shown"), R"("C:\\Windows\\notepad.exe")") << blank;
}

// The corpus holds real links without tricks, and some that Windows itself
// wrote with more than it reads; every finding it gives is listed here: the
// Windows shortcuts whose target is rundll32 and whose icon is another
// library than the one the arguments name.
TEST(CorpusInspect, GivesOnlyTheFindingsItReallyHas)
{
    REQUIRE_CORPUS();
    const Inspection inspection = Inspect({testsupport::CorpusDir().string()});
    // Holds "path code" pairs, so a failure names the file. A finding repeated in one file counts
    // once here.
    std::set<std::string> found;
    // Walks the list of each record by index, as CodesOf does, but keeps the quotes that At gives;
    // the expected texts carry them too.
    for (const std::string& line : inspection.lines)
        for (int index = 0; At(line, "/findings/" + std::to_string(index)) != "<absent>"; ++index)
            found.insert(At(line, "/path") + " " + At(line, "/findings/" + std::to_string(index) + "/code"));
    // Put into the expected texts as it is, while the record's path is JSON, so the two agree as
    // long as the corpus folder's path has no character that JSON escapes.
    const std::string corpus = testsupport::CorpusDir().string();
    const std::set<std::string> expected = {
        "\"" + corpus + "/Win10/Search.lnk\" \"icon-masquerade\"",
        "\"" + corpus + "/Win10/Search.lnk.test\" \"icon-masquerade\"",
        "\"" + corpus + "/Win7/Welcome Center.lnk\" \"icon-masquerade\"",
        "\"" + corpus + "/WinXP/Wireless Network Setup Wizard.lnk\" \"icon-masquerade\"",
    };
    // Checks both directions: a new finding on a real link fails, and so does the loss of one of
    // these four.
    EXPECT_EQ(found, expected) << inspection.out.size();
}

}  // namespace
