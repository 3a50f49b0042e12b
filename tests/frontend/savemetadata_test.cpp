// What a file carries besides its bytes survives a save of the real binary:
// owner, group, mode, the access ACL, every extended attribute and the inode
// flags, compared with Debian's own tools (getfacl, getfattr, lsattr) before
// and after. A new link gets what any new file in its folder gets (`touch`).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "linkbytes.h"
#include "testsupport.h"

namespace {

using frontendtest::WithoutBlocks;
using testsupport::ReadBytes;
using testsupport::Run;
using testsupport::RunTrellick;
using testsupport::TempDir;
namespace fs = std::filesystem;

constexpr std::uint32_t Tracker = 0xA0000003;
constexpr uid_t NobodyId = 65534;

struct Metadata {
    std::string acl, attributes, flags;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    ino_t inode = 0;

    bool operator==(const Metadata& other) const
    {
        return acl == other.acl && attributes == other.attributes && flags == other.flags && owner == other.owner &&
               group == other.group && mode == other.mode;
    }
};

void PrintTo(const Metadata& m, std::ostream* out)
{
    *out << "owner " << m.owner << ", group " << m.group << ", mode " << std::oct << m.mode << std::dec << "\n"
         << m.acl << m.attributes << m.flags;
}

// Everything but the first word of lsattr's line is the file's name.
std::string FlagsOf(const fs::path& file)
{
    const std::string line = Run({"/usr/bin/lsattr", "-d", file.string()}).out;
    return line.substr(0, line.find(' '));
}

Metadata MetadataOf(const fs::path& file)
{
    Metadata m;
    m.acl = Run({"/usr/bin/getfacl", "-c", "-p", file.string()}).out;
    // Every namespace this process may read: user, security, trusted (as root), system.
    m.attributes = Run({"/usr/bin/getfattr", "-d", "-m", "-", "-e", "hex", "--absolute-names", file.string()}).out;
    m.flags = FlagsOf(file);
    struct stat status;
    EXPECT_EQ(stat(file.c_str(), &status), 0);
    m.owner = status.st_uid;
    m.group = status.st_gid;
    m.mode = status.st_mode & 07777;
    m.inode = status.st_ino;
    return m;
}

bool Succeeds(const std::vector<std::string>& argv) { return Run(argv).exitCode == 0; }

// Why the folder's file system cannot hold what the tests give a link; empty
// when it can.
std::string MissingSupport(const TempDir& dir)
{
    for (const char* tool : {"/usr/bin/setfacl", "/usr/bin/getfacl", "/usr/bin/setfattr", "/usr/bin/getfattr",
                             "/usr/bin/chattr", "/usr/bin/lsattr"})
        if (!fs::exists(tool))
            return std::string(tool) + " is not installed (tools/install-deps adds acl, attr and e2fsprogs)";
    const fs::path probe = dir / "probe";
    testsupport::WriteBytes(probe, {1});
    if (!Succeeds({"/usr/bin/setfacl", "-m", "u:nobody:r", probe.string()}))
        return "the file system of " + dir.path().string() + " has no POSIX ACLs";
    if (!Succeeds({"/usr/bin/setfattr", "-n", "user.probe", "-v", "1", probe.string()}))
        return "the file system of " + dir.path().string() + " has no user extended attributes";
    if (!Succeeds({"/usr/bin/chattr", "+d", probe.string()}))
        return "the file system of " + dir.path().string() + " has no inode flags (chattr +d)";
    fs::remove(probe);
    return {};
}

#define REQUIRE_METADATA_SUPPORT(dir)                                  \
    do {                                                               \
        const std::string missing = MissingSupport(dir);               \
        if (!missing.empty())                                          \
            GTEST_SKIP() << "skipped: " << missing;                    \
    } while (0)

enum class Saver { Self, Nobody };

struct Keeping {
    std::string name;
    std::string verb;
    bool ownedByNobody;  // the link belongs to another user (needs root)
    Saver saver;         // who runs the save (Nobody needs root)
    bool replaced;       // a new file takes the name; else the file is rewritten in place
};
std::ostream& operator<<(std::ostream& out, const Keeping& c) { return out << c.name; }

class SaveKeepsMetadata : public testing::TestWithParam<Keeping> {};

// A link with an ACL entry for another user (so the ACL's mask is not the
// group's bits), user attributes, the no-dump inode flag, and as root
// security and trusted attributes as a Windows file server keeps them.
TEST_P(SaveKeepsMetadata, BeforeAndAfterTheSave)
{
    const Keeping& row = GetParam();
    const bool root = geteuid() == 0;
    if ((row.ownedByNobody || row.saver == Saver::Nobody) && (!root || !fs::exists("/usr/bin/setpriv")))
        GTEST_SKIP() << "skipped: needs root and setpriv for a file of another user";
    TempDir dir;
    REQUIRE_METADATA_SUPPORT(dir);
    const fs::path folder = dir / "links";
    fs::create_directory(folder);
    const fs::path link = frontendtest::WriteRichLink(dir, "links/link.lnk");
    const std::string name = link.string();
    if (row.ownedByNobody || row.saver == Saver::Nobody) {
        fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
        ASSERT_EQ(chown(folder.c_str(), NobodyId, NobodyId), 0);
        ASSERT_EQ(chown(link.c_str(), NobodyId, NobodyId), 0);
    }
    ASSERT_EQ(chmod(link.c_str(), 0640), 0);
    ASSERT_TRUE(Succeeds({"/usr/bin/setfacl", "-m", "u:nobody:rw,g::r", name}));
    ASSERT_TRUE(Succeeds({"/usr/bin/setfattr", "-n", "user.DOSATTRIB", "-v", "0x00000020", name}));
    ASSERT_TRUE(Succeeds({"/usr/bin/setfattr", "-n", "user.comment", "-v", "kept", name}));
    if (root) {
        ASSERT_TRUE(Succeeds({"/usr/bin/setfattr", "-n", "security.NTACL", "-v", "0x0400040000000200", name}));
        ASSERT_TRUE(Succeeds({"/usr/bin/setfattr", "-n", "trusted.origin", "-v", "fileserver", name}));
    }
    ASSERT_TRUE(Succeeds({"/usr/bin/chattr", "+d", name}));
    const Metadata before = MetadataOf(link);
    ASSERT_EQ(FlagsOf(link).find('d') != std::string::npos, true);

    std::vector<std::string> argv{testsupport::TrellickBinary(), row.verb, name};
    if (row.verb == "RemoveDatablock")
        argv.push_back("TRACKER");
    else
        argv.insert(argv.end(), {"/Path", "C:\\a.txt"});
    if (row.saver == Saver::Nobody)
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    const auto run = testsupport::Run(argv);
    ASSERT_EQ(run.exitCode, 0) << run.out;

    EXPECT_EQ(MetadataOf(link), before);
    EXPECT_EQ(MetadataOf(link).inode != before.inode, row.replaced);
    if (row.verb == "RemoveDatablock") {
        EXPECT_TRUE(ReadBytes(link) == WithoutBlocks(frontendtest::RichLink(), {Tracker}));
    }
    EXPECT_EQ(testsupport::FolderEntries(folder), std::vector<std::string>{"link.lnk"});
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnd, SaveKeepsMetadata,
    testing::Values(Keeping{"RemoveDatablock", "RemoveDatablock", false, Saver::Self, true},
                    Keeping{"CreateOverAnExistingLink", "Create", false, Saver::Self, true},
                    Keeping{"RemoveDatablockOfAnotherUsersLink", "RemoveDatablock", true, Saver::Self, true},
                    Keeping{"CreateOverAnotherUsersLink", "Create", true, Saver::Self, true},
                    // An unprivileged saver cannot give a new file security attributes: the
                    // file is rewritten in place, so that it keeps them.
                    Keeping{"UnprivilegedSaverRewritesInPlace", "RemoveDatablock", true, Saver::Nobody, false}),
    testing::PrintToStringParamName());

// A folder whose default ACL keeps others out: a new link gets exactly what a
// file that touch makes there gets.
TEST(SaveNewLink, GetsWhatTheFoldersDefaultACLGivesANewFile)
{
    TempDir dir;
    REQUIRE_METADATA_SUPPORT(dir);
    const fs::path folder = dir / "private";
    fs::create_directory(folder);
    ASSERT_TRUE(Succeeds({"/usr/bin/setfacl", "-d", "-m", "u::rwx,g::rx,o::---,u:nobody:rw", folder.string()}));
    ASSERT_TRUE(Succeeds({"/usr/bin/touch", (folder / "touched").string()}));
    const auto run = RunTrellick({"Create", (folder / "new.lnk").string(), "/Path", "C:\\a.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    Metadata touched = MetadataOf(folder / "touched"), created = MetadataOf(folder / "new.lnk");
    EXPECT_NE(touched.acl.find("other::---"), std::string::npos) << touched.acl;
    // The names differ in getfattr's report; the ACL's bytes are compared through getfacl.
    touched.attributes = created.attributes = {};
    EXPECT_EQ(created, touched);
}

}  // namespace
