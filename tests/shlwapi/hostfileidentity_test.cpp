// The identity that a file stream gives of its file, and the comparison that
// tells a save whether the loaded file is still as it was: any one field that
// differs, to the nanosecond, makes the file changed.

#include <gtest/gtest.h>

#include "host/hostfileidentity.h"

namespace {

using host::HostFileIdentity;

HostFileIdentity Loaded()
{
    HostFileIdentity identity;
    identity.device = 2049;
    identity.inode = 77;
    identity.size = 1200;
    identity.modified = {1700000000, 500};
    identity.changed = {1700000000, 900};
    identity.names = 1;
    identity.name = "a.lnk";
    return identity;
}

struct Difference {
    const char* name;
    void (*change)(HostFileIdentity&);
};
void PrintTo(const Difference& d, std::ostream* os) { *os << d.name; }

class HostFileChange : public testing::TestWithParam<Difference> {};

TEST_P(HostFileChange, AnyOneFieldMakesTheFileChanged)
{
    HostFileIdentity now = Loaded();
    EXPECT_TRUE(host::IsUnchangedHostFile(Loaded(), now));
    GetParam().change(now);
    EXPECT_FALSE(host::IsUnchangedHostFile(Loaded(), now));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HostFileChange,
    testing::Values(Difference{"Device", [](HostFileIdentity& i) { ++i.device; }},
                    Difference{"Inode", [](HostFileIdentity& i) { ++i.inode; }},
                    Difference{"Size", [](HostFileIdentity& i) { ++i.size; }},
                    Difference{"ModifiedSecond", [](HostFileIdentity& i) { ++i.modified.tv_sec; }},
                    Difference{"ModifiedWithinTheSameSecond", [](HostFileIdentity& i) { ++i.modified.tv_nsec; }},
                    Difference{"ChangedSecond", [](HostFileIdentity& i) { ++i.changed.tv_sec; }},
                    Difference{"ChangedWithinTheSameSecond", [](HostFileIdentity& i) { ++i.changed.tv_nsec; }}),
    [](const testing::TestParamInfo<Difference>& parameter) { return std::string(parameter.param.name); });

// Another name for the file, or a link count that another name changed, is
// still the same unchanged file.
TEST(HostFileChange, NameAndLinkCountAreNoChange)
{
    HostFileIdentity now = Loaded();
    now.name = "other.lnk";
    now.names = 2;
    EXPECT_TRUE(host::IsUnchangedHostFile(Loaded(), now));
    EXPECT_TRUE(host::IsSameHostFile(Loaded(), now));
}

}  // namespace
