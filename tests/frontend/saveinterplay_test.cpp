// What another process does while the real binary is stalled inside a system
// call (strace's delay injection): between its load and its save, in the
// middle of its save, between its size check and its reads, between the two
// passes of Dump. The binary either works on the one file it loaded or fails
// with the sharing violation, and every other file stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>

#include "errorline.h"
#include "linkbytes.h"
#include "platform/results.h"
#include "stalledrun.h"
#include "symlinkprotection.h"
#include "testsupport.h"

namespace {

using frontendtest::Bytes;
using frontendtest::WithoutBlocks;
using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::RunStalled;
using testsupport::RunTrellick;
using testsupport::TempDir;
using testsupport::WriteBytes;
namespace fs = std::filesystem;

constexpr std::uint32_t Tracker = 0xA0000003, SpecialFolder = 0xA0000005;
constexpr int SharingViolationExit = 32;

// Puts a symbolic link to `target` at `name` in one rename, as a program that
// re-points a link does.
void Repoint(const fs::path& name, const fs::path& target)
{
    const fs::path fresh = name.parent_path() / "repointed.tmp";
    fs::create_symlink(target, fresh);
    fs::rename(fresh, name);
}

// Writes `bytes` to a new file beside `name` and renames it over `name`.
void RenameOver(const fs::path& name, const Bytes& bytes)
{
    const fs::path fresh = name.parent_path() / "other.tmp";
    WriteBytes(fresh, bytes);
    fs::rename(fresh, name);
}

// Changes 14 bytes of the file in place and sets its modification time back,
// as `cp -p` or `rsync -t --inplace` leave a file.
void ChangeInPlaceKeepingTheTime(const fs::path& file, std::size_t offset)
{
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    const int descriptor = open(file.c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    const char change[] = "OTHER WRITER!!";
    ASSERT_EQ(pwrite(descriptor, change, 14, static_cast<off_t>(offset)), 14);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(futimens(descriptor, times), 0);
    close(descriptor);
}

class SaveInterplay : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_STRACE();
        link = frontendtest::WriteRichLink(dir);
        original = ReadBytes(link);
        other = WithoutBlocks(original, {SpecialFolder});
    }

    // RemoveDatablock TRACKER of `name`, stalled as its save opens the name
    // (its second open of that file; the first is its load).
    int RemoveStalledBeforeTheSave(const fs::path& name, const std::function<void()>& meanwhile)
    {
        return RunStalled({"-P", name.string(), "-e", "trace=openat", "-e", "inject=openat:delay_enter=2000000:when=2"},
                          {"RemoveDatablock", name.string(), "TRACKER"}, work / "strace.log", "openat(", 2, meanwhile)
            .exitCode;
    }

    TempDir dir, work;
    fs::path link;
    Bytes original, other;
};

// ---------------------------------------------------------------- between the load and the save

TEST_F(SaveInterplay, SymbolicLinkRepointedBeforeTheSaveLeavesBothFiles)
{
    const fs::path name = dir / "f.lnk", second = dir / "b.lnk";
    WriteBytes(second, other);
    fs::create_symlink(link.filename(), name);
    EXPECT_EQ(RemoveStalledBeforeTheSave(name, [&] { Repoint(name, second.filename()); }), SharingViolationExit);
    EXPECT_TRUE(ReadBytes(link) == original);
    EXPECT_TRUE(ReadBytes(second) == other) << "the file the link was re-pointed at was replaced";
    EXPECT_EQ(fs::read_symlink(name), second.filename());
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"b.lnk", "f.lnk", "link.lnk"}));
}

// The other file has the loaded file's size and modification time: only the
// inode (and the change time) tell it apart.
TEST_F(SaveInterplay, FileRenamedOverBeforeTheSaveIsKept)
{
    Bytes lookalike = original;
    lookalike[lookalike.size() - 10] ^= 0xFF;
    EXPECT_EQ(RemoveStalledBeforeTheSave(link,
                                         [&] {
                                             const auto time = fs::last_write_time(link);
                                             const fs::path fresh = dir / "other.tmp";
                                             WriteBytes(fresh, lookalike);
                                             fs::last_write_time(fresh, time);
                                             fs::rename(fresh, link);
                                         }),
              SharingViolationExit);
    EXPECT_TRUE(ReadBytes(link) == lookalike);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"link.lnk"});
}

// Only the change time shows such a change: size, inode and modification time
// are as they were at the load.
TEST_F(SaveInterplay, SameSizeChangeWithItsTimeSetBackIsKept)
{
    EXPECT_EQ(RemoveStalledBeforeTheSave(link, [&] { ChangeInPlaceKeepingTheTime(link, original.size() - 40); }),
              SharingViolationExit);
    Bytes changed = original;
    std::copy_n("OTHER WRITER!!", 14, changed.end() - 40);
    EXPECT_TRUE(ReadBytes(link) == changed) << "the other writer's change was overwritten";
}

// ---------------------------------------------------------------- as the save takes its lock

// RemoveDatablock TRACKER of the link, stalled as its save takes the writer's
// lock (its second flock; the first is its load's).
int RemoveStalledAtTheSavesLock(const fs::path& link, const fs::path& log, const std::function<void()>& meanwhile)
{
    return RunStalled({"-e", "trace=flock", "-e", "inject=flock:delay_enter=2000000:when=2"},
                      {"RemoveDatablock", link.string(), "TRACKER"}, log, "flock(", 2, meanwhile)
        .exitCode;
}

// The file the save locked is no longer at the name: the save writes neither
// the file now there nor the other names of the one it loaded.
TEST_F(SaveInterplay, FileRenamedOverAHardLinkedLinkAtTheLockLeavesEveryName)
{
    const fs::path second = dir / "h2.lnk", third = dir / "h3.lnk";
    fs::create_hard_link(link, second);
    fs::create_hard_link(link, third);
    EXPECT_EQ(RemoveStalledAtTheSavesLock(link, work / "strace.log", [&] { RenameOver(link, other); }),
              SharingViolationExit);
    EXPECT_TRUE(ReadBytes(link) == other) << "the file renamed over the name was rewritten";
    EXPECT_TRUE(ReadBytes(second) == original) << "another name of the loaded file was rewritten";
    EXPECT_TRUE(ReadBytes(third) == original);
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"h2.lnk", "h3.lnk", "link.lnk"}));
}

TEST_F(SaveInterplay, LinkRemovedAtTheLockIsNotMadeAgain)
{
    EXPECT_EQ(RemoveStalledAtTheSavesLock(link, work / "strace.log", [&] { fs::remove(link); }), SharingViolationExit);
    EXPECT_TRUE(FolderEntries(dir.path()).empty());
}

// ---------------------------------------------------------------- during the save

// Stalled as it flushes its new file, after its checks: another file renamed
// over the name then is put back, whole, and the save fails.
TEST_F(SaveInterplay, FileRenamedOverDuringTheSaveIsPutBack)
{
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"RemoveDatablock", link.string(), "TRACKER"}, {"Create", link.string(), "/Path", "C:\\a.txt"}}) {
        SCOPED_TRACE(args[0]);
        WriteBytes(link, original);
        const auto run = RunStalled({"-e", "trace=fsync", "-e", "inject=fsync:delay_enter=2000000:when=1"}, args,
                                    work / "strace.log", "fsync(", 1, [&] { RenameOver(link, other); });
        EXPECT_EQ(run.exitCode, SharingViolationExit);
        EXPECT_TRUE(ReadBytes(link) == other) << "the file renamed over the name was replaced";
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"link.lnk"});
        fs::remove(work / "strace.log");
    }
}

// ---------------------------------------------------------------- a file that grows

// Stalled at the first read after the size check, the file grows to 3 GiB
// (sparse): nothing past the checked size is read, and the save then finds
// the file changed.
TEST_F(SaveInterplay, FileGrownDuringTheLoadIsNotReadPastTheCheckedSize)
{
    constexpr std::uintmax_t Grown = 3ull << 30;
    const auto run = RunStalled({"-P", link.string(), "-e", "trace=read", "-e", "inject=read:delay_enter=2000000:when=1"},
                                {"RemoveDatablock", link.string(), "TRACKER"}, work / "strace.log", "read(", 1,
                                [&] { fs::resize_file(link, Grown); });
    EXPECT_EQ(run.exitCode, SharingViolationExit);
    if (!testsupport::SanitizerBuild()) {
        EXPECT_LT(run.peakKiB, 200 * 1024);
    }
    EXPECT_EQ(fs::file_size(link), Grown);
    Bytes head(original.size());
    std::ifstream(link, std::ios::binary).read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    EXPECT_TRUE(head == original);
}

// ---------------------------------------------------------------- the two passes of Dump

// Replaced while the raw pass reads it, the file's shell-object pass still
// shows the file the raw pass showed.
TEST_F(SaveInterplay, BothPassesOfDumpDescribeOneFile)
{
    const std::string expected = RunTrellick({"Dump", link.string()}).out;
    ASSERT_EQ(RunTrellick({"Create", (work / "cmd.lnk").string(), "/Path", "C:\\Windows\\System32\\cmd.exe",
                           "/Arguments", "/c del x"})
                  .exitCode,
              0);
    const auto run = RunStalled({"-P", link.string(), "-e", "trace=read", "-e", "inject=read:delay_enter=1500000:when=1"},
                                {"Dump", link.string()}, work / "strace.log", "read(", 1,
                                [&] { RenameOver(link, ReadBytes(work / "cmd.lnk")); }, work / "out.txt");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(testsupport::ReadText(work / "out.txt"), expected);
}

// ---------------------------------------------------------------- names and what they reach

// A folder whose path is longer than the system's limit for a path: reached
// one step at a time, and worked in by a relative name.
class DeepFolder {
public:
    explicit DeepFolder(const fs::path& top)
    {
        home_ = open(".", O_RDONLY | O_DIRECTORY);
        EXPECT_EQ(chdir(top.c_str()), 0);
        const std::string step(200, 'd');
        for (depth_ = 0; depth_ < 25; ++depth_) {  // 25 * 201 bytes
            EXPECT_EQ(mkdir(step.c_str(), 0700), 0);
            EXPECT_EQ(chdir(step.c_str()), 0);
        }
    }
    ~DeepFolder()
    {
        for (const auto& entry : fs::directory_iterator("."))
            fs::remove(entry.path());
        const std::string step(200, 'd');
        for (; depth_ > 0; --depth_) {
            EXPECT_EQ(chdir(".."), 0);
            rmdir(step.c_str());
        }
        EXPECT_EQ(fchdir(home_), 0);
        close(home_);
    }

private:
    int home_;
    int depth_ = 0;
};

TEST(SaveNames, FolderDeeperThanThePathLimitWorks)
{
    TempDir dir;
    DeepFolder deep(dir.path());
    // The system cannot name the working folder within the path limit.
    char name[PATH_MAX];
    ASSERT_EQ(getcwd(name, sizeof name), nullptr);
    WriteBytes("deep.lnk", frontendtest::RichLink());
    const auto removal = RunTrellick({"RemoveDatablock", "deep.lnk", "TRACKER"});
    EXPECT_EQ(removal.exitCode, 0) << removal.out;
    EXPECT_TRUE(ReadBytes("deep.lnk") == WithoutBlocks(frontendtest::RichLink(), {Tracker}));
    EXPECT_EQ(RunTrellick({"Create", "new.lnk", "/Path", "C:\\a.txt"}).exitCode, 0);
    EXPECT_EQ(FolderEntries("."), (std::vector<std::string>{"deep.lnk", "new.lnk"}));
}

// What is not a regular file is looked at (O_PATH) and refused before it is
// opened for reading or writing.
TEST(SaveNames, DeviceAndPipeAreRefusedBeforeTheyAreOpened)
{
    REQUIRE_STRACE();
    TempDir dir;
    const fs::path pipe = dir / "pipe.lnk", log = dir / "strace.log";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& [name, verb] : std::vector<std::pair<std::string, std::string>>{
             {"/dev/null", "RemoveDatablock"}, {pipe.string(), "Dump"}, {pipe.string(), "RemoveDatablock"}}) {
        SCOPED_TRACE(verb + " " + name);
        std::vector<std::string> args{verb, name};
        if (verb == "RemoveDatablock")
            args.push_back("TRACKER");
        const auto run = testsupport::Run(testsupport::TracedTrellick({"-o", log.string(), "-e", "trace=openat,open"}, args));
        EXPECT_EQ(run.exitCode, 5);
        std::ifstream lines(log);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("\"" + name + "\"") != std::string::npos) {
                EXPECT_NE(line.find("O_PATH"), std::string::npos) << line;
            }
        }
        fs::remove(log);
    }
}

// Another user's link in a sticky, world-writable folder to a file that does
// not exist yet, with the kernel's protection off: the save creates nothing.
TEST(SaveNames, DanglingSymbolicLinkIsNotWrittenThrough)
{
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "skipped: needs root and setpriv to plant a link as another user";
    testsupport::SymlinkProtection unprotected(0);
    if (!unprotected.Set())
        GTEST_SKIP() << "skipped: /proc/sys/fs/protected_symlinks cannot be set to 0 here";
    TempDir dir;
    const fs::path shared = dir / "shared", absent = dir / "somefile", planted = shared / "x.lnk";
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    ASSERT_EQ(testsupport::Run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/bin/ln",
                                "-s", absent.string(), planted.string()})
                  .exitCode,
              0);
    const auto run = RunTrellick({"Create", planted.string(), "/Path", "C:\\a.txt"});
    EXPECT_EQ(run.out, testsupport::ErrorLine(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)));
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_FALSE(fs::exists(absent));
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"shared"});
}

}  // namespace
