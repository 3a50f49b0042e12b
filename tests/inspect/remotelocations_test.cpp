// Icon locations that Windows fetches from another machine, and the local
// ones that look like them.

#include "remotelocations.h"
#include "testsupport.h"

namespace {

struct LocationCase {
    std::string name;
    std::u16string location;
    bool remote;
};
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class RemoteLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(RemoteLocation, IsRemoteInEveryForm) { EXPECT_EQ(IsRemoteLocation(GetParam().location), GetParam().remote); }

INSTANTIATE_TEST_SUITE_P(
    Inspect, RemoteLocation,
    testing::Values(LocationCase{"Unc", u"\\\\attacker\\icons\\a.ico", true},
                    LocationCase{"LongUnc", u"\\\\?\\UNC\\attacker\\icons\\a.ico", true},
                    LocationCase{"DeviceUnc", u"\\\\.\\UNC\\attacker\\icons\\a.ico", true},
                    LocationCase{"ForwardSlashes", u"//attacker/icons/a.ico", true},
                    LocationCase{"MixedSlashes", u"\\/attacker\\icons\\a.ico", true},
                    LocationCase{"Http", u"http://x.test/a.ico", true},
                    LocationCase{"HttpsInAnyCase", u"HTTPS://x.test/a.ico", true},
                    LocationCase{"HttpWithoutSlashes", u"http:x.test/a.ico", true},
                    LocationCase{"Ftp", u"ftp://x.test/a.ico", true},
                    LocationCase{"AnyOtherScheme", u"smb://x.test/icons/a.ico", true},
                    LocationCase{"FileUrlWithAHost", u"file://attacker/icons/a.ico", true},
                    LocationCase{"FileUrlOfAUncPath", u"file:////attacker/icons/a.ico", true},
                    LocationCase{"WebDavOverSsl", u"\\\\x.test@SSL\\DavWWWRoot\\a.ico", true},
                    LocationCase{"WebDavFolderInAnyCase", u"C:\\davwwwroot\\a.ico", true},
                    LocationCase{"LocalFileUrl", u"file:///C:/icons/a.ico", false},
                    LocationCase{"LocalhostFileUrl", u"file://localhost/C:/icons/a.ico", false},
                    LocationCase{"LocalPath", u"C:\\x.ico", false},
                    LocationCase{"LocalPathWithForwardSlashes", u"C:/icons/x.ico", false},
                    LocationCase{"LongLocalPath", u"\\\\?\\C:\\a.ico", false},
                    LocationCase{"LocalDevice", u"\\\\.\\pipe\\a", false},
                    LocationCase{"Variable", u"%SystemRoot%\\system32\\shell32.dll", false},
                    LocationCase{"Empty", u"", false}),
    testsupport::CaseName());

}  // namespace
