// Control Panel items whose file is no applet of Windows.

#include "controlpanelitems.h"
#include "textrulecase.h"

namespace {

using inspecttest::TextRuleCase;
using inspecttest::TextRuleTest;

// The body is empty because the base brings the parameter; the name alone ties the TEST_P to its
// instantiation below.
class ControlPanelItem : public TextRuleTest {};

TEST_P(ControlPanelItem, IsForeignUnlessAnAppletOfWindows)
{
    // `holds` is true for a foreign item, so the rows with false are the applets that are
    // accepted.
    EXPECT_EQ(IsForeignControlPanelItem(GetParam().text), GetParam().holds);
}

// The three accepted rows vary the drive, the Windows folder's name, the letter case and
// %SystemRoot%, and keep a .cpl in system32. Of the foreign ones, x.dll has the right folder but
// the wrong extension, main.cpl has no folder, and the path with ".." starts in C:\Windows yet
// ends in C:\Users.
INSTANTIATE_TEST_SUITE_P(Inspect, ControlPanelItem,
                         testing::Values(TextRuleCase{"Applet", u"C:\\Windows\\System32\\main.cpl", false},
                                         TextRuleCase{"AppletUnderTheVariable", u"%SystemRoot%\\system32\\TIMEDATE.CPL", false},
                                         TextRuleCase{"AppletOnAnotherDrive", u"D:\\WINNT\\System32\\desk.cpl", false},
                                         TextRuleCase{"Share", u"\\\\attacker\\s\\x.cpl", true},
                                         TextRuleCase{"LongUnc", u"\\\\?\\UNC\\attacker\\s\\x.cpl", true},
                                         TextRuleCase{"ForwardSlashes", u"//attacker/s/x.cpl", true},
                                         TextRuleCase{"Library", u"C:\\Windows\\System32\\x.dll", true},
                                         TextRuleCase{"AppletElsewhere", u"C:\\Users\\a\\AppData\\x.cpl", true},
                                         TextRuleCase{"LeadingOut", u"C:\\Windows\\..\\Users\\x.cpl", true},
                                         TextRuleCase{"AppletWithoutFolder", u"main.cpl", true},
                                         TextRuleCase{"OtherVariable", u"%TEMP%\\x.cpl", true}),
                         testsupport::CaseName());

}  // namespace
