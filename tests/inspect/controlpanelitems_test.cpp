// Control Panel items whose file is no applet of Windows.

#include "controlpanelitems.h"
#include "testsupport.h"

namespace {

struct ItemCase {
    std::string name;
    std::u16string path;
    bool foreign;
};
void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class ControlPanelItem : public testing::TestWithParam<ItemCase> {};

TEST_P(ControlPanelItem, IsForeignUnlessAnAppletOfWindows)
{
    EXPECT_EQ(IsForeignControlPanelItem(GetParam().path), GetParam().foreign);
}

INSTANTIATE_TEST_SUITE_P(Inspect, ControlPanelItem,
                         testing::Values(ItemCase{"Applet", u"C:\\Windows\\System32\\main.cpl", false},
                                         ItemCase{"AppletUnderTheVariable", u"%SystemRoot%\\system32\\TIMEDATE.CPL", false},
                                         ItemCase{"AppletOnAnotherDrive", u"D:\\WINNT\\System32\\desk.cpl", false},
                                         ItemCase{"Share", u"\\\\attacker\\s\\x.cpl", true},
                                         ItemCase{"LongUnc", u"\\\\?\\UNC\\attacker\\s\\x.cpl", true},
                                         ItemCase{"ForwardSlashes", u"//attacker/s/x.cpl", true},
                                         ItemCase{"Library", u"C:\\Windows\\System32\\x.dll", true},
                                         ItemCase{"AppletElsewhere", u"C:\\Users\\a\\AppData\\x.cpl", true},
                                         ItemCase{"LeadingOut", u"C:\\Windows\\..\\Users\\x.cpl", true},
                                         ItemCase{"AppletWithoutFolder", u"main.cpl", true},
                                         ItemCase{"OtherVariable", u"%TEMP%\\x.cpl", true}),
                         testsupport::CaseName());

}  // namespace
