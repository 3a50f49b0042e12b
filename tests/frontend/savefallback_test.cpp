// Saves where a link cannot simply be replaced by a new file: a file system
// without RENAME_EXCHANGE (a FUSE mount through bindfs), a change of the
// link's mode or ACL during the save, a folder that may not be written or
// read, a link file that is a bind mount, and no /proc. Each either saves the
// link, in place where it must, or fails with the sharing violation and
// leaves every file as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "linkbytes.h"
#include "scratchmount.h"
#include "stalledrun.h"
#include "testsupport.h"

namespace {

using frontendtest::Bytes;
using frontendtest::WithoutBlocks;
using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::RunStalled;
using testsupport::RunTrellick;
using testsupport::ScratchKind;
using testsupport::ScratchMount;
using testsupport::TempDir;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

constexpr std::uint32_t Tracker = 0xA0000003, SpecialFolder = 0xA0000005;
constexpr int SharingViolationExit = 32;
constexpr uid_t Nobody = 65534;

#define REQUIRE_ROOT_AND_SETPRIV()                                                        \
    do {                                                                                  \
        if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))                            \
            GTEST_SKIP() << "skipped: needs root and setpriv to save as another user";    \
    } while (0)

ino_t InodeOf(const fs::path& file)
{
    struct stat status {};
    stat(file.c_str(), &status);
    return status.st_ino;
}

// Copies of the old link that a rewrite in place kept in /var/tmp and left.
std::vector<std::string> LeftInVarTmp(const std::string& base)
{
    std::vector<std::string> left;
    for (const std::string& entry : FolderEntries("/var/tmp"))
        if (entry.rfind(base + ".", 0) == 0)
            left.push_back(entry);
    return left;
}

// The entries of a bindfs folder once the program's files are released: FUSE
// keeps a file removed while open as `.fuse_hidden*` until its release, which
// reaches the file system a moment after the program has ended.
std::vector<std::string> EntriesOnceReleased(const fs::path& folder)
{
    testsupport::WaitUntil([&] {
        for (const std::string& entry : FolderEntries(folder))
            if (entry.rfind(".fuse_hidden", 0) == 0)
                return false;
        return true;
    });
    return FolderEntries(folder);
}

class SaveFallback : public testing::Test {
protected:
    void SetUp() override
    {
        original = frontendtest::RichLink();
        saved = WithoutBlocks(original, {Tracker});
        other = WithoutBlocks(original, {SpecialFolder});
    }

    TempDir dir, work;
    Bytes original, saved, other;
};

// ---------------------------------------------------------------- without RENAME_EXCHANGE

TEST_F(SaveFallback, WithoutTheExchangeTheLinkIsRewrittenInPlace)
{
    ScratchMount fuse(ScratchKind::Bindfs);
    REQUIRE_SCRATCH_MOUNT(fuse);
    WriteBytes(fuse.backing() / "link.lnk", original);
    const ino_t inode = InodeOf(fuse.backing() / "link.lnk");
    const auto run = RunTrellick({"RemoveDatablock", (fuse / "link.lnk").string(), "TRACKER"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(ReadBytes(fuse.backing() / "link.lnk") == saved);
    EXPECT_EQ(InodeOf(fuse.backing() / "link.lnk"), inode);
    EXPECT_EQ(EntriesOnceReleased(fuse.backing()), std::vector<std::string>{"link.lnk"});
}

// Stalled as it flushes its new file, the save meets a file renamed over the
// link: that file stays, whole, and the save fails.
TEST_F(SaveFallback, WithoutTheExchangeAFileRenamedOverTheLinkIsKept)
{
    REQUIRE_STRACE();
    ScratchMount fuse(ScratchKind::Bindfs);
    REQUIRE_SCRATCH_MOUNT(fuse);
    const fs::path link = fuse / "link.lnk";
    WriteBytes(link, original);
    const auto run = RunStalled({"-e", "trace=fsync", "-e", "inject=fsync:delay_enter=2000000:when=1"},
                                {"RemoveDatablock", link.string(), "TRACKER"}, work / "strace.log", "fsync(", 1, [&] {
                                    WriteBytes(fuse / "other.tmp", other);
                                    fs::rename(fuse / "other.tmp", link);
                                });
    EXPECT_EQ(run.exitCode, SharingViolationExit);
    EXPECT_TRUE(ReadBytes(fuse.backing() / "link.lnk") == other) << "the file renamed over the link was replaced";
    EXPECT_EQ(EntriesOnceReleased(fuse.backing()), std::vector<std::string>{"link.lnk"});
}

// The exchange refused (by strace) after the unnamed file got its name, which
// is delayed while another file is moved onto the link: that file stays.
TEST_F(SaveFallback, ExchangeRefusedAndAFileMovedOntoTheLinkMeanwhileIsKept)
{
    REQUIRE_STRACE();
    const fs::path link = dir / "link.lnk";
    WriteBytes(link, original);
    const auto run = RunStalled({"-e", "trace=linkat,renameat2", "-e", "inject=renameat2:error=EINVAL", "-e",
                                 "inject=linkat:delay_enter=2000000:when=1"},
                                {"RemoveDatablock", link.string(), "TRACKER"}, work / "strace.log", "linkat(", 1, [&] {
                                    WriteBytes(dir / "other.tmp", other);
                                    fs::rename(dir / "other.tmp", link);
                                });
    EXPECT_EQ(run.exitCode, SharingViolationExit);
    EXPECT_TRUE(ReadBytes(link) == other) << "the file moved onto the link was replaced";
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"link.lnk"});
}

// ---------------------------------------------------------------- folders and mounts

// A link of one's own in a folder that the owner made read-only.
TEST_F(SaveFallback, ReadOnlyFolderHasTheLinkRewrittenInPlace)
{
    REQUIRE_ROOT_AND_SETPRIV();
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    const fs::path folder = dir / "readonly";
    const std::string base = "readonly-" + std::to_string(getpid()) + ".lnk";
    const fs::path link = folder / base;
    fs::create_directory(folder);
    WriteBytes(link, original);
    ASSERT_EQ(chown(folder.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(chown(link.c_str(), Nobody, Nobody), 0);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const ino_t inode = InodeOf(link);
    const auto run = testsupport::Run(testsupport::TrellickAsNobody({"RemoveDatablock", link.string(), "TRACKER"}));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(ReadBytes(link) == saved);
    EXPECT_EQ(InodeOf(link), inode);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{base});
    EXPECT_TRUE(LeftInVarTmp(base).empty());
    fs::permissions(folder, fs::perms::owner_all);
}

// Write and search permission without read permission, as `touch` needs.
TEST_F(SaveFallback, FolderThatCannotBeReadTakesANewLink)
{
    REQUIRE_ROOT_AND_SETPRIV();
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    const fs::path folder = dir / "dropbox", link = folder / "new.lnk";
    fs::create_directory(folder);
    fs::permissions(folder, static_cast<fs::perms>(01733));
    const auto run = testsupport::Run(testsupport::TrellickAsNobody({"Create", link.string(), "/Path", "C:\\a.txt"}));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    struct stat status {};
    ASSERT_EQ(stat(link.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, Nobody);
    EXPECT_EQ(RunTrellick({"Dump", link.string()}).exitCode, 0);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"new.lnk"});
}

// A link file that is a bind mount of another file cannot be renamed over.
TEST_F(SaveFallback, BindMountedLinkIsRewrittenInPlace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "skipped: needs root to bind-mount a file";
    const fs::path source = dir / "source.lnk", link = dir / "link.lnk";
    WriteBytes(source, original);
    WriteBytes(link, {});
    ASSERT_EQ(testsupport::Run({"/bin/mount", "--bind", source.string(), link.string()}).exitCode, 0);
    struct Unmount {
        fs::path point;
        ~Unmount()
        {
            if (testsupport::Run({"/bin/umount", point.string()}).exitCode != 0)
                testsupport::Run({"/bin/umount", "-l", point.string()});
        }
    } unmount{link};
    const auto run = RunTrellick({"RemoveDatablock", link.string(), "TRACKER"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(ReadBytes(source) == saved);
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"link.lnk", "source.lnk"}));
}

// ---------------------------------------------------------------- no /proc

// Runs trellick in a mount namespace of its own from which /proc is gone.
testsupport::RunResult RunWithoutProc(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/usr/bin/unshare", "--mount", "/bin/sh", "-c",
                                  "umount -l /proc && [ ! -e /proc/self ] && exec \"$@\"", "sh",
                                  testsupport::TrellickBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::Run(argv);
}

TEST_F(SaveFallback, WithoutProcEveryVerbWorks)
{
    if (geteuid() != 0 || !fs::exists("/usr/bin/unshare"))
        GTEST_SKIP() << "skipped: needs root and unshare to unmount /proc in a namespace of its own";
    if (testsupport::SanitizerBuild())
        GTEST_SKIP() << "skipped: the address sanitizer's run time reads /proc itself";
    if (testsupport::UnderEmulator())
        GTEST_SKIP() << "skipped: the emulator reads /proc itself";
    const fs::path link = dir / "link.lnk", created = dir / "new.lnk";
    WriteBytes(link, original);
    const auto dump = RunWithoutProc({"Dump", link.string()});
    EXPECT_EQ(dump.exitCode, 0) << dump.out;
    EXPECT_EQ(dump.out, RunTrellick({"Dump", link.string()}).out);
    EXPECT_EQ(RunWithoutProc({"Create", created.string(), "/Path", "C:\\a.txt"}).exitCode, 0);
    EXPECT_EQ(RunTrellick({"Dump", created.string()}).exitCode, 0);
    const auto remove = RunWithoutProc({"RemoveDatablock", link.string(), "TRACKER"});
    EXPECT_EQ(remove.exitCode, 0) << remove.out;
    EXPECT_TRUE(ReadBytes(link) == saved);
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"link.lnk", "new.lnk"}));
}

// ---------------------------------------------------------------- the link's metadata changed during the save

struct MetadataChange {
    std::string name;
    std::vector<std::string> change;  // LINK stands for the link
    std::vector<std::string> show;    // prints what the change set
};
std::ostream& operator<<(std::ostream& out, const MetadataChange& c) { return out << c.name; }

class MetadataChangedDuringTheSave : public SaveFallback, public testing::WithParamInterface<MetadataChange> {
protected:
    std::vector<std::string> Apply(const std::vector<std::string>& command, const fs::path& link) const
    {
        std::vector<std::string> argv;
        for (const std::string& word : command)
            argv.push_back(word == "LINK" ? link.string() : word);
        return argv;
    }
};

// Stalled as it flushes its new file (after copying the link's metadata to
// it), the save meets the change: it keeps the change, or fails and leaves
// the link as it was.
TEST_P(MetadataChangedDuringTheSave, IsKept)
{
    REQUIRE_STRACE();
    const MetadataChange& c = GetParam();
    const fs::path link = dir / "link.lnk";
    WriteBytes(link, original);
    const fs::path probe = dir / "probe";
    WriteBytes(probe, {});
    if (testsupport::Run(Apply(c.change, probe)).exitCode != 0)
        GTEST_SKIP() << "skipped: " << c.change.front() << " does not work here";
    const std::string wanted = testsupport::Run(Apply(c.show, probe)).out;
    fs::remove(probe);
    const auto run = RunStalled({"-e", "trace=fsync", "-e", "inject=fsync:delay_enter=2000000:when=1"},
                                {"RemoveDatablock", link.string(), "TRACKER"}, work / "strace.log", "fsync(", 1,
                                [&] { ASSERT_EQ(testsupport::Run(Apply(c.change, link)).exitCode, 0); });
    EXPECT_EQ(testsupport::Run(Apply(c.show, link)).out, wanted) << "the change was undone";
    if (run.exitCode == 0) {
        EXPECT_TRUE(ReadBytes(link) == saved);
    } else {
        EXPECT_EQ(run.exitCode, SharingViolationExit);
        EXPECT_TRUE(ReadBytes(link) == original);
    }
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"link.lnk"});
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnd, MetadataChangedDuringTheSave,
    testing::Values(MetadataChange{"Mode", {"/bin/chmod", "600", "LINK"}, {"/usr/bin/stat", "-c", "%a", "LINK"}},
                    MetadataChange{"Acl",
                                   {"/usr/bin/setfacl", "-m", "u:nobody:---", "LINK"},
                                   {"/usr/bin/getfacl", "--omit-header", "--absolute-names", "LINK"}}),
    testing::PrintToStringParamName());

}  // namespace
