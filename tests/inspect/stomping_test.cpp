// The targets that Windows rewrites when it opens the link (CVE-2024-38217).

#include <vector>

#include "stomping.h"
#include "testsupport.h"

namespace {

TEST(InspectStomping, TargetPathEndingInDotOrSpace)
{
    // Only the last character decides. The dot inside `setup.exe` does not count, and neither does
    // a closing backslash.
    EXPECT_TRUE(EndsInDotOrSpace(u"C:\\Tools\\setup.exe."));
    EXPECT_TRUE(EndsInDotOrSpace(u"C:\\Tools\\setup.exe "));
    EXPECT_FALSE(EndsInDotOrSpace(u"C:\\Tools\\setup.exe"));
    EXPECT_FALSE(EndsInDotOrSpace(u"C:\\Tools\\"));
    // An empty path has no last character to look at and must give false.
    EXPECT_FALSE(EndsInDotOrSpace(u""));
}

// One ID list, its items in order from the root, and the single form expected for it.
struct IdListCase {
    std::string name;
    std::vector<ItemName> items;
    StompingForm form;
};
// GoogleTest finds this overload through the parameter's type and prints the case's name in a
// failure instead of the struct's raw bytes.
void PrintTo(const IdListCase& c, std::ostream* os) { *os << c.name; }

class IdListStompingForm : public testing::TestWithParam<IdListCase> {};

TEST_P(IdListStompingForm, IsNamed) { EXPECT_EQ(IdListStomping(GetParam().items), GetParam().form); }

// The false flag sets the root and drive items apart from the file items, whose two names are the
// short and the long one.
const ItemName Root{false, {}, {}};
const ItemName Drive{false, u"C:\\", {}};

// Relative forms are sought in the first item: `.` alone and `../x.exe` count, `.hidden` does not.
// `.\x.exe` also holds a separator, yet the relative form is the one reported. A separator in
// either name of a file item gives NameWithSeparator, but the backslash in `C:\` or in a share
// item does not.
INSTANTIATE_TEST_SUITE_P(
    Inspect, IdListStompingForm,
    testing::Values(
        IdListCase{"RootDriveAndFiles", {Root, Drive, {true, u"Tools", u"Tools"}, {true, u"SETUP~1.EXE", u"setup.exe"}},
                   StompingForm::None},
        IdListCase{"Empty", {}, StompingForm::None},
        IdListCase{"RelativeFileFirst", {{true, u".\\x.exe", u".\\x.exe"}}, StompingForm::RelativeIdList},
        IdListCase{"ParentFolderFirst", {{true, u"X~1.EXE", u"../x.exe"}}, StompingForm::RelativeIdList},
        IdListCase{"CurrentFolderAloneFirst", {{true, u".", {}}, {true, u"x.exe", {}}}, StompingForm::RelativeIdList},
        // As Windows writes a link to a file on the desktop.
        IdListCase{"DesktopFileFirst", {{true, u"Hello.doc", u"Hello.doc"}}, StompingForm::None},
        IdListCase{"DottedNameFirst", {{true, u".hidden", u".hidden"}}, StompingForm::None},
        IdListCase{"WholePathInOneItem", {Root, Drive, {true, u"SETUP~1.EXE", u"Tools\\setup.exe"}},
                   StompingForm::NameWithSeparator},
        IdListCase{"WholePathInTheShortName", {Root, Drive, {true, u"C:\\x.exe", {}}}, StompingForm::NameWithSeparator},
        IdListCase{"DriveItemsHoldABackslash", {Root, Drive, {false, u"\\\\server\\share", {}}}, StompingForm::None}),
    testsupport::CaseName());

}  // namespace
