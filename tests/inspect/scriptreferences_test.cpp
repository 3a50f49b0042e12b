// Scripts that an environment block names, and arguments that build their
// command from pieces of the environment.

#include "scriptreferences.h"
#include "testsupport.h"

namespace {

struct TextCase {
    std::string name;
    std::u16string text;
    bool found;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ScriptPath : public testing::TestWithParam<TextCase> {};

TEST_P(ScriptPath, IsNamedByItsExtension) { EXPECT_EQ(NamesScript(GetParam().text), GetParam().found); }

INSTANTIATE_TEST_SUITE_P(Inspect, ScriptPath,
                         testing::Values(TextCase{"Batch", u"%TEMP%\\run.bat", true},
                                         TextCase{"CommandScript", u"C:\\x\\RUN.CMD", true},
                                         TextCase{"PowerShell", u"%APPDATA%\\a.ps1", true},
                                         TextCase{"JScript", u"a.js", true}, TextCase{"EncodedJScript", u"a.jse", true},
                                         TextCase{"VBScript", u"a.Vbs", true}, TextCase{"EncodedVBScript", u"a.vbe", true},
                                         TextCase{"WindowsScriptFile", u"a.wsf", true},
                                         TextCase{"HtmlApplication", u"\\\\s\\h\\a.hta", true},
                                         TextCase{"Python", u"C:/x/a.py", true},
                                         TextCase{"TrailingDotAndSpace", u"C:\\x\\run.bat. ", true},
                                         TextCase{"Program", u"%SystemRoot%\\notepad.exe", false},
                                         TextCase{"ScriptFolder", u"C:\\a.bat\\x.exe", false},
                                         TextCase{"ExtensionThatStartsLikeOne", u"C:\\a.json", false},
                                         TextCase{"NoExtension", u"C:\\bat", false}),
                         testsupport::CaseName());

class EnvironmentPieces : public testing::TestWithParam<TextCase> {};

TEST_P(EnvironmentPieces, AreFoundInTheArguments)
{
    EXPECT_EQ(SlicesVariablesOrReadsEnv(GetParam().text), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Inspect, EnvironmentPieces,
    testing::Values(TextCase{"SliceWithLength", u"/c %ComSpec:~-16,1%%ComSpec:~-1%md", true},
                    TextCase{"SliceFromAnIndex", u"/c %PUBLIC:~5%", true},
                    TextCase{"NegativeLength", u"%x:~1,-2%", true},
                    TextCase{"PowerShellEnvironment", u"-c iex $env:PAYLOAD", true},
                    TextCase{"PowerShellEnvironmentInBraces", u"-c ${ENV:Payload}", true},
                    TextCase{"PlainVariable", u"/c %TEMP%\\a.exe", false},
                    TextCase{"SubstitutionIsNoSlice", u"%PATH:a=b%", false},
                    TextCase{"SliceWithoutNumber", u"%x:~,1%", false},
                    TextCase{"SliceNotClosed", u"%x:~1,2", false},
                    TextCase{"SliceMarkOutsideAVariable", u"%a% :~1%", false},
                    TextCase{"DollarWithoutEnv", u"$envelope", false}),
    testsupport::CaseName());

}  // namespace
