// Icon locations that Windows fetches from another machine, and the local
// ones that look like them.

#include "remotelocations.h"
#include "textrulecase.h"

namespace {

using inspecttest::TextRuleCase;
using inspecttest::TextRuleTest;

// Each case carries a text and, in `holds`, the answer expected for it. The suite has its own
// class because GoogleTest ties the cases to the test body by that class's name.
class RemoteLocation : public TextRuleTest {};

// The answer is compared with `holds`, not just checked for true, so the local rows fail as soon
// as the rule grows too broad.
TEST_P(RemoteLocation, IsRemoteInEveryForm) { EXPECT_EQ(IsRemoteLocation(GetParam().text), GetParam().holds); }

INSTANTIATE_TEST_SUITE_P(
    Inspect, RemoteLocation,
    testing::Values(TextRuleCase{"Unc", u"\\\\attacker\\icons\\a.ico", true},
                    TextRuleCase{"LongUnc", u"\\\\?\\UNC\\attacker\\icons\\a.ico", true},
                    TextRuleCase{"DeviceUnc", u"\\\\.\\UNC\\attacker\\icons\\a.ico", true},
                    TextRuleCase{"ForwardSlashes", u"//attacker/icons/a.ico", true},
                    TextRuleCase{"MixedSlashes", u"\\/attacker\\icons\\a.ico", true},
                    TextRuleCase{"Http", u"http://x.test/a.ico", true},
                    TextRuleCase{"HttpsInAnyCase", u"HTTPS://x.test/a.ico", true},
                    TextRuleCase{"HttpWithoutSlashes", u"http:x.test/a.ico", true},
                    TextRuleCase{"Ftp", u"ftp://x.test/a.ico", true},
                    TextRuleCase{"AnyOtherScheme", u"smb://x.test/icons/a.ico", true},
                    TextRuleCase{"FileUrlWithAHost", u"file://attacker/icons/a.ico", true},
                    TextRuleCase{"FileUrlOfAUncPath", u"file:////attacker/icons/a.ico", true},
                    TextRuleCase{"WebDavOverSsl", u"\\\\x.test@SSL\\DavWWWRoot\\a.ico", true},
                    TextRuleCase{"WebDavFolderInAnyCase", u"C:\\davwwwroot\\a.ico", true},
                    TextRuleCase{"LocalFileUrl", u"file:///C:/icons/a.ico", false},
                    TextRuleCase{"LocalhostFileUrl", u"file://localhost/C:/icons/a.ico", false},
                    TextRuleCase{"LocalPath", u"C:\\x.ico", false},
                    TextRuleCase{"LocalPathWithForwardSlashes", u"C:/icons/x.ico", false},
                    TextRuleCase{"LongLocalPath", u"\\\\?\\C:\\a.ico", false},
                    TextRuleCase{"LocalDevice", u"\\\\.\\pipe\\a", false},
                    TextRuleCase{"Variable", u"%SystemRoot%\\system32\\shell32.dll", false},
                    TextRuleCase{"Empty", u"", false}),
    testsupport::CaseName());

}  // namespace
