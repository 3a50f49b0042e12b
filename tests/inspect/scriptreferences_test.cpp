// Scripts that an environment block names, and arguments that build their
// command from pieces of the environment.

#include "scriptreferences.h"
#include "textrulecase.h"

namespace {

using inspecttest::TextRuleCase;
using inspecttest::TextRuleTest;

// Cases for NamesScript, which judges a path by its text alone. This class and EnvironmentPieces
// add nothing to their shared base; they keep the two tables apart, so that each runs against its
// own function.
class ScriptPath : public TextRuleTest {};

TEST_P(ScriptPath, IsNamedByItsExtension) { EXPECT_EQ(NamesScript(GetParam().text), GetParam().holds); }

// The extension is that of the last component, so `C:\a.bat\x.exe` names no script. It must match
// whole, since `.json` begins with `.js`, and in any case, as `RUN.CMD` shows. Trailing dots and
// spaces are passed over first, because Windows drops them when it opens a file: `run.bat. ` still
// runs `run.bat`.
INSTANTIATE_TEST_SUITE_P(Inspect, ScriptPath,
                         testing::Values(TextRuleCase{"Batch", u"%TEMP%\\run.bat", true},
                                         TextRuleCase{"CommandScript", u"C:\\x\\RUN.CMD", true},
                                         TextRuleCase{"PowerShell", u"%APPDATA%\\a.ps1", true},
                                         TextRuleCase{"JScript", u"a.js", true}, TextRuleCase{"EncodedJScript", u"a.jse", true},
                                         TextRuleCase{"VBScript", u"a.Vbs", true}, TextRuleCase{"EncodedVBScript", u"a.vbe", true},
                                         TextRuleCase{"WindowsScriptFile", u"a.wsf", true},
                                         TextRuleCase{"HtmlApplication", u"\\\\s\\h\\a.hta", true},
                                         TextRuleCase{"Python", u"C:/x/a.py", true},
                                         TextRuleCase{"TrailingDotAndSpace", u"C:\\x\\run.bat. ", true},
                                         TextRuleCase{"Program", u"%SystemRoot%\\notepad.exe", false},
                                         TextRuleCase{"ScriptFolder", u"C:\\a.bat\\x.exe", false},
                                         TextRuleCase{"ExtensionThatStartsLikeOne", u"C:\\a.json", false},
                                         TextRuleCase{"NoExtension", u"C:\\bat", false}),
                         testsupport::CaseName());

// Cases for SlicesVariablesOrReadsEnv, which looks for two separate things: a cmd substring such
// as `%x:~1,2%`, or a PowerShell `$env:` reference.
class EnvironmentPieces : public TextRuleTest {};

TEST_P(EnvironmentPieces, AreFoundInTheArguments)
{
    // Either finding is enough for true; the answer does not tell which of the two it was.
    EXPECT_EQ(SlicesVariablesOrReadsEnv(GetParam().text), GetParam().holds);
}

// A slice needs a number after `:~` and a closing percent sign; the length is optional. Both
// numbers may be negative: with x as `abcdef`, `%x:~1,-2%` skips one character, leaves off the
// last two and gives `bcd`. A plain `%TEMP%` and the replacing form `%PATH:a=b%` must stay false.
// `$env` counts only with its colon, so `$envelope` is no match, but braces and capitals make no
// difference.
INSTANTIATE_TEST_SUITE_P(
    Inspect, EnvironmentPieces,
    testing::Values(TextRuleCase{"SliceWithLength", u"/c %ComSpec:~-16,1%%ComSpec:~-1%md", true},
                    TextRuleCase{"SliceFromAnIndex", u"/c %PUBLIC:~5%", true},
                    TextRuleCase{"NegativeLength", u"%x:~1,-2%", true},
                    TextRuleCase{"PowerShellEnvironment", u"-c iex $env:PAYLOAD", true},
                    TextRuleCase{"PowerShellEnvironmentInBraces", u"-c ${ENV:Payload}", true},
                    TextRuleCase{"PlainVariable", u"/c %TEMP%\\a.exe", false},
                    TextRuleCase{"SubstitutionIsNoSlice", u"%PATH:a=b%", false},
                    TextRuleCase{"SliceWithoutNumber", u"%x:~,1%", false},
                    TextRuleCase{"SliceNotClosed", u"%x:~1,2", false},
                    TextRuleCase{"SliceMarkOutsideAVariable", u"%a% :~1%", false},
                    TextRuleCase{"DollarWithoutEnv", u"$envelope", false}),
    testsupport::CaseName());

}  // namespace
