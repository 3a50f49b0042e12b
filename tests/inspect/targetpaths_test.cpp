// Target paths compared after normalising: the forms that name one file are
// the same target, and the tricks that name another file are not.

#include <optional>

#include "targetpaths.h"
#include "textrulecase.h"

namespace {

// A path as an ID list gives it: each item's long name and 8.3 alias.
ComponentPath Items(std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> items)
{
    // Items are appended from the drive down, so their order in the braces is the order of the
    // path. An empty alias means that the item can be matched by its long name only.
    ComponentPath path;
    for (const auto& [name, alias] : items)
        AppendItem(path, name, alias);
    return path;
}

// The share comes first, then its drive without a backslash. With this mapping `Z:\dir\a.exe` and
// `\\server\share\dir\a.exe` are one target.
const MappedShare ShareOnZ{u"\\\\server\\share", u"Z:"};

// Two paths and the result expected for them, whichever of the two comes first.
struct ComparisonCase {
    std::string name;
    ComponentPath first;
    ComponentPath second;
    // When empty, no drive is known to stand for a share, and a path on `Z:` differs from the same
    // path on the server.
    std::optional<MappedShare> mapping;
    PathComparison expected;
};
// Keeps a failure readable: GoogleTest prints the case's name, not the bytes of two whole paths.
void PrintTo(const ComparisonCase& c, std::ostream* os) { *os << c.name; }

class TargetPathComparison : public testing::TestWithParam<ComparisonCase> {};

// Runs each row through both functions, so that the comparison of two paths and the search through
// a list cannot drift apart.
TEST_P(TargetPathComparison, NamesOneTargetOrTwo)
{
    const ComparisonCase& c = GetParam();
    EXPECT_EQ(ComparePaths(c.first, c.second, c.mapping), c.expected);
    // The rows put the alias, the variable or the mapped drive on one side only. Comparing again
    // the other way round shows that the result does not depend on which side has it.
    EXPECT_EQ(ComparePaths(c.second, c.first, c.mapping), c.expected);
    const ComponentPath pair[] = {c.first, c.second};
    const auto different = FirstDifferentPaths(pair, c.mapping);
    // A pair is reported only for Different. Same and NotCompared both give an empty result, so an
    // empty result does not prove that the paths are equal.
    EXPECT_EQ(different.has_value(), c.expected == PathComparison::Different);
}

// Parses the path as written, so prefixes, slashes and variables pass through ComponentsOf. Paths
// made by Items skip that step and can carry aliases, which plain text cannot.
ComponentPath Text(std::u16string_view path) { return ComponentsOf(path); }

// Short names for the three results keep the rows of the table below legible.
constexpr PathComparison Same = PathComparison::Same;
constexpr PathComparison Different = PathComparison::Different;
// The result when the text cannot settle the question: a relative path, or a variable with no
// fixed folder to stand for, such as `%TEMP%`. It must not turn into Different, or such paths
// would be reported as a mismatch.
constexpr PathComparison NotCompared = PathComparison::NotCompared;

// A known variable stands for its usual folders on any drive: `%SystemRoot%` matches `D:\WINNT` as
// well as `C:\Windows`, but never a folder on a share. Either Program Files variable matches the
// folder with or without `(x86)`. The variable must fill its whole component, so
// `%SystemDrive%Windows` is NotCompared, and one unknown variable further on is enough for the
// same result. A lone percent sign, as in `C:\100%`, or two together are ordinary characters, and
// those paths are compared as usual. An alias matches only its own item: `POWERS~2.EXE` is not
// `POWERS~1.EXE`.
INSTANTIATE_TEST_SUITE_P(
    Inspect, TargetPathComparison,
    testing::Values(
        ComparisonCase{"ForwardSlashes", Text(u"C:/Windows/notepad.exe"), Text(u"C:\\Windows\\notepad.exe"), {}, Same},
        ComparisonCase{"ForwardSlashesToAnotherFile", Text(u"C:/Evil/x.exe"),
                       Items({{u"C:\\", {}}, {u"Windows", u"WINDOWS"}, {u"notepad.exe", u"NOTEPAD.EXE"}}), {}, Different},
        ComparisonCase{"LongUncPrefix", Text(u"\\\\?\\UNC\\server\\share\\a.exe"), Text(u"\\\\server\\share\\a.exe"), {}, Same},
        ComparisonCase{"DeviceUncPrefix", Text(u"\\\\.\\unc\\server\\share\\a.exe"), Text(u"//server/share/a.exe"), {}, Same},
        ComparisonCase{"LongDrivePrefix", Text(u"\\\\?\\C:\\a.exe"), Text(u"C:\\a.exe"), {}, Same},
        ComparisonCase{"CaseOfAsciiLetters", Text(u"c:\\WINDOWS\\Notepad.EXE"), Text(u"C:\\Windows\\notepad.exe"), {}, Same},
        ComparisonCase{"CaseOfLatinLetters", Text(u"C:\\Users\\\u00C9LODIE\\a.exe"), Text(u"C:\\Users\\\u00E9lodie\\a.exe"), {}, Same},
        ComparisonCase{"CaseOfCyrillicLetters", Text(u"C:\\\u0414\u041E\u041A\\a.exe"), Text(u"C:\\\u0434\u043E\u043A\\a.exe"), {}, Same},
        ComparisonCase{"AnotherFile", Text(u"C:\\a.exe"), Text(u"C:\\b.exe"), {}, Different},
        ComparisonCase{"AnotherDrive", Text(u"C:\\a.exe"), Text(u"D:\\a.exe"), {}, Different},
        ComparisonCase{"TrailingBackslash", Text(u"C:\\Tools\\"), Text(u"C:\\Tools"), {}, Same},
        ComparisonCase{"MappedDriveAndItsShare", Items({{u"Z:\\", {}}, {u"dir", u"DIR"}, {u"a.exe", u"A.EXE"}}),
                       Text(u"\\\\server\\share\\dir\\a.exe"), ShareOnZ, Same},
        ComparisonCase{"MappedDriveAndItsShareInOtherCase", Text(u"z:\\DIR\\a.exe"),
                       Text(u"\\\\SERVER\\Share\\dir\\A.EXE"), ShareOnZ, Same},
        ComparisonCase{"MappedDriveAndAnotherFileOnItsShare", Text(u"Z:\\dir\\a.exe"),
                       Text(u"\\\\server\\share\\dir\\b.exe"), ShareOnZ, Different},
        ComparisonCase{"MappedDriveAndAnotherShare", Text(u"Z:\\dir\\a.exe"), Text(u"\\\\server\\other\\dir\\a.exe"),
                       ShareOnZ, Different},
        ComparisonCase{"DriveAndShareWithoutTheMapping", Text(u"Z:\\dir\\a.exe"), Text(u"\\\\server\\share\\dir\\a.exe"),
                       {}, Different},
        ComparisonCase{"ShortNameOfTheLastItem",
                       Items({{u"C:\\", {}}, {u"Windows", {}}, {u"System32", {}}, {u"WindowsPowerShell", u"WINDOW~1"},
                              {u"v1.0", u"V10~1.0"}, {u"powershell.exe", u"POWERS~1.EXE"}}),
                       Text(u"C:\\Windows\\System32\\WINDOW~1\\v1.0\\POWERS~1.EXE"), {}, Same},
        ComparisonCase{"ShortNameOfAFolder", Items({{u"C:\\", {}}, {u"Program Files", u"PROGRA~1"}, {u"x.exe", {}}}),
                       Text(u"c:\\progra~1\\x.exe"), {}, Same},
        ComparisonCase{"ShortNameOfAnotherItem", Items({{u"C:\\", {}}, {u"powershell.exe", u"POWERS~1.EXE"}}),
                       Text(u"C:\\POWERS~2.EXE"), {}, Different},
        ComparisonCase{"SystemRootOnAnyDrive", Text(u"%SystemRoot%\\notepad.exe"), Text(u"D:\\WINNT\\notepad.exe"), {}, Same},
        ComparisonCase{"WindirInAnyCase", Text(u"%WINDIR%\\notepad.exe"), Text(u"C:\\Windows\\notepad.exe"), {}, Same},
        ComparisonCase{"SystemRootAndAnotherFolder", Text(u"%windir%\\notepad.exe"),
                       Text(u"C:\\Windows\\System32\\notepad.exe"), {}, Different},
        ComparisonCase{"SystemRootIsNoShare", Text(u"%SystemRoot%\\a.exe"), Text(u"\\\\server\\Windows\\a.exe"), {}, Different},
        ComparisonCase{"SystemDrive", Text(u"%SystemDrive%\\x.exe"), Text(u"E:\\x.exe"), {}, Same},
        ComparisonCase{"ProgramFilesOf32Bits", Text(u"%ProgramFiles%\\App\\a.exe"),
                       Text(u"C:\\Program Files (x86)\\App\\a.exe"), {}, Same},
        ComparisonCase{"ProgramFilesOf32BitsOn32BitWindows", Text(u"%ProgramFiles(x86)%\\App\\a.exe"),
                       Items({{u"C:\\", {}}, {u"Program Files", u"PROGRA~1"}, {u"App", {}}, {u"a.exe", {}}}), {}, Same},
        ComparisonCase{"ProgramFilesOf32BitsAndAnotherFolder", Text(u"%ProgramFiles(x86)%\\App\\a.exe"),
                       Text(u"C:\\Program Files (x86)\\Common Files\\App\\a.exe"), {}, Different},
        ComparisonCase{"CommonProgramFiles", Text(u"%CommonProgramFiles%\\x\\a.dll"),
                       Text(u"C:\\Program Files (x86)\\Common Files\\x\\a.dll"), {}, Same},
        ComparisonCase{"ProgramData", Text(u"%ProgramData%\\a.exe"), Text(u"C:\\ProgramData\\a.exe"), {}, Same},
        ComparisonCase{"TwoVariablesOfOneValue", Text(u"%windir%\\a.exe"), Text(u"%SystemRoot%\\a.exe"), {}, Same},
        ComparisonCase{"AnotherVariable", Text(u"%TEMP%\\x.exe"), Text(u"C:\\a.exe"), {}, NotCompared},
        ComparisonCase{"AnotherVariableFurtherOn", Text(u"%SystemRoot%\\%APP%\\a.exe"), Text(u"C:\\Windows\\b\\a.exe"),
                       {}, NotCompared},
        ComparisonCase{"AFixedVariableWithMoreText", Text(u"%SystemDrive%Windows\\a.exe"), Text(u"C:\\Windows\\a.exe"),
                       {}, NotCompared},
        ComparisonCase{"RelativePath", Text(u".\\a.exe"), Text(u"C:\\a.exe"), {}, NotCompared},
        ComparisonCase{"PercentInAFolderName", Text(u"C:\\100%\\a.exe"), Text(u"C:\\100%\\a.exe"), {}, Same},
        ComparisonCase{"PercentInAFolderNameOfAnotherFile", Text(u"C:\\100%\\a.exe"), Text(u"C:\\100%\\b.exe"), {}, Different},
        ComparisonCase{"TwoPercentSignsTogether", Text(u"C:\\a%%b\\x.exe"), Text(u"C:\\a%%b\\y.exe"), {}, Different}),
    testsupport::CaseName());

using PathPair = std::pair<std::size_t, std::size_t>;

// Pairs are taken in order, the first path with each after it; paths that
// are not compared (relative, another variable) pair with none.
TEST(TargetPathPairs, FirstDifferentPairInOrder)
{
    // Positions matter here, since the result is a pair of indexes. Entries 0 and 2 cannot be
    // compared with the others, and entries 1 and 3 are one file in different case.
    const ComponentPath paths[] = {ComponentsOf(u".\\a.exe"), ComponentsOf(u"C:\\a.exe"), ComponentsOf(u"%TEMP%\\a.exe"),
                                   ComponentsOf(u"c:\\A.EXE"), ComponentsOf(u"D:\\a.exe"), ComponentsOf(u"E:\\a.exe")};
    // Path 0 pairs with none. Path 1 is not compared with 2 and equals 3, so 4 is the first to
    // differ from it. The pairs (1, 5) and (3, 4) differ too, but come later.
    EXPECT_EQ(FirstDifferentPaths(paths, std::nullopt), PathPair(1, 4));
    // Among the first four only 1 and 3 can be compared, and they are the same, so there is no
    // pair to report.
    EXPECT_EQ(FirstDifferentPaths(std::span(paths).first(4), std::nullopt), std::nullopt);
    const ComponentPath mapped[] = {ComponentsOf(u"Z:\\dir\\a.exe"), ComponentsOf(u"\\\\server\\share\\dir\\a.exe"),
                                    ComponentsOf(u"\\\\server\\other\\dir\\a.exe")};
    // The mapping makes paths 0 and 1 one target, so the search goes on to the other share at 2.
    // Without the mapping the answer would already be (0, 1).
    EXPECT_EQ(FirstDifferentPaths(mapped, ShareOnZ), PathPair(0, 2));
}

// Cases for IsUnderSystemRoot, with the text and expected answer taken from the shared rule test.
class UnderSystemRoot : public inspecttest::TextRuleTest {};

TEST_P(UnderSystemRoot, OnAnyDriveAndWithoutLeadingOut)
{
    // The rule works on components, not on raw text, so the path is parsed first.
    EXPECT_EQ(IsUnderSystemRoot(ComponentsOf(GetParam().text)), GetParam().holds);
}

// Something must follow the folder: `C:\Windows` alone is not under itself. Beginning with it is
// not enough either, as `C:\Windows\..\Temp\x.cpl` ends up outside. The folder counts directly
// below a drive, under either name and in any case, but not on a share or after another variable.
INSTANTIATE_TEST_SUITE_P(Inspect, UnderSystemRoot,
                         testing::Values(inspecttest::TextRuleCase{"Variable", u"%SystemRoot%\\System32\\main.cpl", true},
                                         inspecttest::TextRuleCase{"Drive", u"D:\\winnt\\system32\\main.cpl", true},
                                         inspecttest::TextRuleCase{"TheFolderItself", u"C:\\Windows", false},
                                         inspecttest::TextRuleCase{"AnotherFolder", u"C:\\Users\\a\\main.cpl", false},
                                         inspecttest::TextRuleCase{"LeadingOut", u"C:\\Windows\\..\\Temp\\x.cpl", false},
                                         inspecttest::TextRuleCase{"AShare", u"\\\\server\\Windows\\x.cpl", false},
                                         inspecttest::TextRuleCase{"AnotherVariable", u"%TEMP%\\Windows\\x.cpl", false}),
                         testsupport::CaseName());

}  // namespace
