// The interpreters a link may start minimised, by any name Windows opens them by.

#include "interpreters.h"
#include "testsupport.h"

namespace {

// One row of the table below: `NamesInterpreter` gets `path` and `alias` together and must return
// `interpreter`. The test body holds no logic of its own, so covering another spelling takes only
// another row.
struct InterpreterCase {
    std::string name;
    std::u16string path;
    // Empty in every row but AliasOfTheItem, whose path ends in "renamed one.exe"; there only the
    // alias can make the answer true.
    std::u16string alias;
    bool interpreter;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `InterpreterCase`; without it a failure would print the struct's raw bytes.
void PrintTo(const InterpreterCase& c, std::ostream* os) { *os << c.name; }

class Interpreter : public testing::TestWithParam<InterpreterCase> {};

TEST_P(Interpreter, IsNamedByItsLastComponent)
{
    EXPECT_EQ(NamesInterpreter(GetParam().path, GetParam().alias), GetParam().interpreter);
}

// The rows that must be refused come last and mark how far the matching may go. A short name needs
// enough of the program's name before the tilde and a number after it: POWERS~1 counts, but POW~1
// and POWERS~ do not. CMD~1 counts since "cmd" is the whole name, while CMDLIN~1 belongs to
// another program. A folder called cmd says nothing about the tool.exe inside it.
INSTANTIATE_TEST_SUITE_P(
    Inspect, Interpreter,
    testing::Values(InterpreterCase{"Cmd", u"C:\\Windows\\System32\\cmd.exe", {}, true},
                    InterpreterCase{"TrailingDot", u"C:\\Windows\\System32\\cmd.exe.", {}, true},
                    InterpreterCase{"TrailingSpaceAndDot", u"C:\\Windows\\System32\\cmd.exe .", {}, true},
                    InterpreterCase{"WithoutExtension", u"cmd", {}, true},
                    InterpreterCase{"AnyCase", u"C:/WINDOWS/system32/WScript.EXE", {}, true},
                    InterpreterCase{"ComSpec", u"%COMSPEC%", {}, true},
                    InterpreterCase{"ComSpecInAnyCase", u"%comspec%", {}, true},
                    InterpreterCase{"ShortNameOfPowerShell", u"C:\\Windows\\System32\\WINDOW~1\\v1.0\\POWERS~1.EXE", {}, true},
                    InterpreterCase{"ShortNameOfCmd", u"C:\\CMD~1", {}, true},
                    InterpreterCase{"ShortNameOfRegsvr32", u"C:\\x\\regsvr~12.exe", {}, true},
                    InterpreterCase{"AliasOfTheItem", u"C:\\x\\renamed one.exe", u"POWERS~1.EXE", true},
                    InterpreterCase{"EachNewInterpreter", u"conhost.exe", {}, true},
                    InterpreterCase{"Forfiles", u"forfiles.exe", {}, true},
                    InterpreterCase{"Msiexec", u"msiexec", {}, true},
                    InterpreterCase{"Certutil", u"certutil.exe", {}, true},
                    InterpreterCase{"Bitsadmin", u"bitsadmin.exe", {}, true},
                    InterpreterCase{"Wmic", u"C:\\Windows\\System32\\wbem\\WMIC.exe", {}, true},
                    InterpreterCase{"Pwsh", u"C:\\Program Files\\PowerShell\\7\\pwsh.exe", {}, true},
                    InterpreterCase{"Notepad", u"C:\\Windows\\notepad.exe", {}, false},
                    InterpreterCase{"InterpreterAsAFolder", u"C:\\cmd\\tool.exe", {}, false},
                    InterpreterCase{"NameThatStartsLikeOne", u"C:\\cmdline.exe", {}, false},
                    InterpreterCase{"ShortNameOfAnotherProgram", u"C:\\CMDLIN~1.EXE", {}, false},
                    InterpreterCase{"ShortNameTooShortForPowerShell", u"C:\\POW~1.EXE", {}, false},
                    InterpreterCase{"ShortNameWithoutNumber", u"C:\\POWERS~.EXE", {}, false},
                    InterpreterCase{"AnotherVariable", u"%SystemRoot%", {}, false}),
    testsupport::CaseName());

}  // namespace
