// What a save of the real binary does to its neighbours: the temporary file is
// private from its creation, a writer never overwrites another's change, an
// interrupted save leaves no temporary file, hard links keep every name, and a
// symbolic link planted in a shared folder is not followed past the kernel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "errorline.h"
#include "linkbytes.h"
#include "platform/results.h"
#include "stalledrun.h"
#include "symlinkprotection.h"
#include "testsupport.h"

namespace {

using frontendtest::Bytes;
using testsupport::ErrorLine;
using frontendtest::WithoutBlocks;
using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::RunTrellick;
using testsupport::Start;
using testsupport::TempDir;
using testsupport::TracedTrellick;
using testsupport::Wait;
using testsupport::WaitUntil;
namespace fs = std::filesystem;

bool HasBlock(const Bytes& file, std::uint32_t signature)
{
    for (const auto& block : frontendtest::ExtraDataBlocks(file))
        if (block.signature == signature)
            return true;
    return false;
}

constexpr std::uint32_t Tracker = 0xA0000003, SpecialFolder = 0xA0000005;

class SaveSafety : public testing::Test {
protected:
    void SetUp() override
    {
        link = frontendtest::WriteRichLink(dir);
        before = ReadBytes(link);
    }

    TempDir dir;
    fs::path link;
    Bytes before;
};

// ---------------------------------------------------------------- the temporary file's mode

// The number of the openat call that makes the unnamed temporary file, counted
// by a save of a copy with these arguments.
std::string UnnamedTemporaryCall(const std::vector<std::string>& args, const fs::path& log)
{
    testsupport::Run(TracedTrellick({"-o", log.string(), "-e", "trace=openat"}, args));
    std::ifstream lines(log);
    int call = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("openat(", 0) != 0)
            continue;
        ++call;
        if (line.find("O_TMPFILE") != std::string::npos)
            return std::to_string(call);
    }
    return {};
}

// Both kinds of temporary file: the unnamed one, and the named one that is
// made where the file system refuses unnamed files (the refusal put in by strace).
TEST_F(SaveSafety, TemporaryFileIsCreatedPrivateWhateverModeTheLinkGets)
{
    REQUIRE_STRACE();
    fs::permissions(link, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    const fs::path log = dir / "strace.log", copy = dir / "copy.lnk";
    for (const bool named : {false, true}) {
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"RemoveDatablock", link.string(), "TRACKER"}, {"Create", (dir / "new.lnk").string(), "/Path", "C:\\a.txt"}}) {
            SCOPED_TRACE((named ? "named: " : "unnamed: ") + args[0]);
            std::vector<std::string> strace{"-f", "-o", log.string(), "-e", "trace=openat,open"};
            if (named) {
                // A save of a copy of the same file counts the calls.
                fs::copy_file(args[1], copy, fs::copy_options::overwrite_existing);
                std::vector<std::string> counted = args;
                counted[1] = copy.string();
                const std::string call = UnnamedTemporaryCall(counted, log);
                ASSERT_FALSE(call.empty()) << "the save made no unnamed file to refuse";
                strace.insert(strace.end(), {"-e", "inject=openat:error=EOPNOTSUPP:when=" + call});
            }
            ASSERT_EQ(testsupport::Run(TracedTrellick(strace, args)).exitCode, 0);
            // Every file the save creates in the folder: the unnamed one or the named one.
            std::ifstream lines(log);
            int created = 0;
            for (std::string line; std::getline(lines, line);) {
                const bool unnamed = line.find("O_TMPFILE") != std::string::npos;
                if (!unnamed && line.find("O_CREAT") == std::string::npos)
                    continue;
                if (named && unnamed) {
                    EXPECT_NE(line.find("(INJECTED)"), std::string::npos) << line;
                    continue;
                }
                ++created;
                EXPECT_NE(line.find(", 0600) = "), std::string::npos) << line;
                EXPECT_EQ(line.find(") = -1"), std::string::npos) << line;
            }
            EXPECT_GT(created, 0) << "the save created no file";
            fs::remove(log);
        }
    }
    EXPECT_EQ(fs::status(link).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// ---------------------------------------------------------------- two writers

struct Stall {
    std::string name;
    std::vector<std::string> strace;  // stalls the first writer; its first traced call is its load
};
std::ostream& operator<<(std::ostream& out, const Stall& stall) { return out << stall.name; }

class StalledWriter : public SaveSafety, public testing::WithParamInterface<Stall> {};

// The first writer loads the link, then stalls before its save; a second writer
// removes another block meanwhile. Every writer that reports success must
// have its block gone.
TEST_P(StalledWriter, NeverOverwritesAnotherWritersChange)
{
    REQUIRE_STRACE();
    const fs::path log = dir / "strace.log";
    std::vector<std::string> strace{"-o", log.string()};
    for (std::string argument : GetParam().strace)
        strace.push_back(argument == "LINK" ? link.string() : argument);
    const pid_t first = Start(TracedTrellick(strace, {"RemoveDatablock", link.string(), "TRACKER"}));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(log) && fs::file_size(log) > 0; }));
    // The second writer meets the first one's lock until the first has loaded.
    int second = -1;
    ASSERT_TRUE(WaitUntil([&] {
        second = RunTrellick({"RemoveDatablock", link.string(), "SPECIALFOLDER"}).exitCode;
        return second != 32;
    }));
    const int firstStatus = Wait(first);
    EXPECT_EQ(second, 0);
    const Bytes after = ReadBytes(link);
    if (second == 0) {
        EXPECT_FALSE(HasBlock(after, SpecialFolder)) << "the second writer's removal was lost";
    }
    if (firstStatus == 0) {
        EXPECT_FALSE(HasBlock(after, Tracker));
    } else {
        EXPECT_EQ(firstStatus, 32) << "the first writer failed otherwise than with the sharing violation";
    }
    fs::remove(log);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{link.filename().string()});
    EXPECT_EQ(RunTrellick({"Dump", link.string()}).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnd, StalledWriter,
    testing::Values(Stall{"BeforeTheSaveOpensTheFile",
                          {"-P", "LINK", "-e", "trace=openat", "-e", "inject=openat:delay_enter=3000000:when=2"}},
                    Stall{"BetweenTheSavesOpenAndItsLock",
                          {"-e", "trace=flock", "-e", "inject=flock:delay_enter=3000000:when=2"}}),
    testing::PrintToStringParamName());

// ---------------------------------------------------------------- interrupted saves

// True once the process holds a file in `folder`, other than `link`, of `size` bytes.
bool HoldsWrittenTemporary(pid_t process, const fs::path& folder, const fs::path& link, std::uintmax_t size)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        struct stat status;
        if (error || target.parent_path() != folder || target == link || stat(entry.path().c_str(), &status) != 0)
            continue;
        if (static_cast<std::uintmax_t>(status.st_size) == size)
            return true;
    }
    return false;
}

struct Interruption {
    std::string name;
    int signal;
    bool named;  // the file system offers no unnamed files (refused by strace)
};
std::ostream& operator<<(std::ostream& out, const Interruption& c) { return out << c.name; }

class InterruptedSave : public testing::TestWithParam<Interruption> {};

// A 50 MB link: a rich one followed by zeros, which the object keeps.
TEST_P(InterruptedSave, LeavesNoTemporaryFileAndTheOldLink)
{
    REQUIRE_STRACE();
    TempDir dir, work;
    const fs::path link = frontendtest::WriteRichLink(dir);
    Bytes old = ReadBytes(link);
    old.resize(50 * 1000 * 1000);
    testsupport::WriteBytes(link, old);
    const Bytes expected = WithoutBlocks(old, {Tracker});
    std::vector<std::string> strace{"-o", (work / "strace.log").string(), "-e", "trace=fsync,openat",
                                    "-e", "inject=fsync:delay_enter=3000000:when=1"};
    if (GetParam().named) {
        testsupport::WriteBytes(work / "copy.lnk", ReadBytes(link));
        const std::string call =
            UnnamedTemporaryCall({"RemoveDatablock", (work / "copy.lnk").string(), "TRACKER"}, work / "count.log");
        ASSERT_FALSE(call.empty()) << "the save made no unnamed file to refuse";
        strace.insert(strace.end(), {"-e", "inject=openat:error=EOPNOTSUPP:when=" + call});
    }
    // SIGQUIT and SIGXFSZ would leave a core dump of the program: none is made.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const pid_t tracer = Start(TracedTrellick(strace, {"RemoveDatablock", link.string(), "TRACKER"}));
    const pid_t saver = testsupport::TracedChild(tracer);
    ASSERT_GT(saver, 0);
    // Stalled before flushing the whole new contents: the rename is still to come.
    ASSERT_TRUE(WaitUntil([&] { return HoldsWrittenTemporary(saver, dir.path(), link, expected.size()); }));
    if (GetParam().named) {
        EXPECT_EQ(FolderEntries(dir.path()).size(), 2u) << "no named temporary file was made";
    }
    kill(saver, GetParam().signal);
    EXPECT_EQ(Wait(tracer), -GetParam().signal);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{link.filename().string()});
    EXPECT_TRUE(ReadBytes(link) == old);
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, InterruptedSave,
                         testing::Values(Interruption{"Interrupt", SIGINT, false},
                                         Interruption{"Terminate", SIGTERM, false},
                                         Interruption{"HangUp", SIGHUP, false},
                                         Interruption{"Quit", SIGQUIT, false},
                                         Interruption{"BrokenPipe", SIGPIPE, false},
                                         Interruption{"FileSizeLimit", SIGXFSZ, false},
                                         Interruption{"InterruptNamed", SIGINT, true},
                                         Interruption{"TerminateNamed", SIGTERM, true},
                                         Interruption{"HangUpNamed", SIGHUP, true},
                                         Interruption{"QuitNamed", SIGQUIT, true},
                                         Interruption{"BrokenPipeNamed", SIGPIPE, true},
                                         Interruption{"FileSizeLimitNamed", SIGXFSZ, true}),
                         testing::PrintToStringParamName());

// A new folder, made append-only (chattr +a) once it holds what a test puts
// there, and ordinary again at the end so that it can be removed.
class AppendOnly {
public:
    static constexpr const char* Unavailable =
        "skipped: chattr +a is not available here (needs e2fsprogs, a file system with the attribute and the "
        "privilege to set it)";
    explicit AppendOnly(fs::path folder) : folder_(std::move(folder)) { fs::create_directory(folder_); }
    ~AppendOnly()
    {
        if (set_)
            testsupport::Run({"/usr/bin/chattr", "-a", folder_.string()});
    }
    AppendOnly(const AppendOnly&) = delete;
    AppendOnly& operator=(const AppendOnly&) = delete;
    bool Set() { return set_ = testsupport::Run({"/usr/bin/chattr", "+a", folder_.string()}).exitCode == 0; }

private:
    fs::path folder_;
    bool set_ = false;
};

// An append-only folder lets the temporary file be made but neither renamed
// nor removed: the failure says that it was left.
TEST_F(SaveSafety, AppendOnlyFolderReportsTheTemporaryFileItLeft)
{
    const fs::path folder = dir / "appendonly";
    AppendOnly appendOnly{folder};
    const fs::path inside = folder / "a.lnk";
    fs::copy_file(link, inside);
    if (!appendOnly.Set())
        GTEST_SKIP() << AppendOnly::Unavailable;
    const auto run = RunTrellick({"RemoveDatablock", inside.string(), "TRACKER"});
    const int expected = HRESULT_FROM_WIN32(ERROR_UNABLE_TO_REMOVE_REPLACED);
    EXPECT_EQ(run.out, ErrorLine(expected));
    EXPECT_TRUE(ReadBytes(inside) == before);
    EXPECT_EQ(FolderEntries(folder).size(), 2u) << "the message says a temporary file was left";
}

// A new name needs neither a rename nor a removal: the finished file is given
// its name directly, which an append-only folder allows.
TEST_F(SaveSafety, AppendOnlyFolderTakesANewLink)
{
    const fs::path folder = dir / "appendonly";
    AppendOnly appendOnly{folder};
    if (!appendOnly.Set())
        GTEST_SKIP() << AppendOnly::Unavailable;
    const fs::path created = folder / "new.lnk";
    const auto run = RunTrellick({"Create", created.string(), "/Path", "C:\\a.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"new.lnk"});
    EXPECT_EQ(RunTrellick({"Dump", created.string()}).exitCode, 0);
}

// A link with two names in an append-only folder is rewritten in place; the
// copy of its old bytes is kept elsewhere, as it could not be removed there.
TEST_F(SaveSafety, AppendOnlyFolderKeepsNoCopyOfAHardLinkedLink)
{
    const fs::path folder = dir / "appendonly";
    AppendOnly appendOnly{folder};
    const fs::path inside = folder / "a.lnk", second = folder / "b.lnk";
    fs::copy_file(link, inside);
    fs::create_hard_link(inside, second);
    if (!appendOnly.Set())
        GTEST_SKIP() << AppendOnly::Unavailable;
    const auto run = RunTrellick({"RemoveDatablock", inside.string(), "TRACKER"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_TRUE(ReadBytes(second) == WithoutBlocks(before, {Tracker}));
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"a.lnk", "b.lnk"}));
}

// ---------------------------------------------------------------- hard links

TEST_F(SaveSafety, HardLinkedLinkIsRewrittenUnderEveryName)
{
    const fs::path second = dir / "h2.lnk";
    fs::create_hard_link(link, second);
    ASSERT_EQ(RunTrellick({"RemoveDatablock", link.string(), "TRACKER"}).exitCode, 0);
    EXPECT_TRUE(ReadBytes(second) == WithoutBlocks(before, {Tracker}));
    EXPECT_TRUE(fs::equivalent(link, second));
    EXPECT_EQ(fs::hard_link_count(link), 2u);
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"h2.lnk", link.filename().string()}));
    EXPECT_EQ(RunTrellick({"Dump", second.string()}).exitCode, 0);
}

// ---------------------------------------------------------------- planted symbolic links

TEST_F(SaveSafety, SymbolicLinkPlantedInASharedFolderIsRefused)
{
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "skipped: needs root and setpriv to plant a link as another user";
    testsupport::SymlinkProtection protection(1);
    if (!protection.Set())
        GTEST_SKIP() << "skipped: /proc/sys/fs/protected_symlinks cannot be set to 1 here";
    const fs::path shared = dir / "shared", victim = dir / "system.lnk", planted = shared / "x.lnk";
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::copy_file(link, victim);
    ASSERT_EQ(testsupport::Run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/bin/ln",
                                "-s", victim.string(), planted.string()})
                  .exitCode,
              0);
    const auto run = RunTrellick({"Create", planted.string(), "/Path", "C:\\a.txt"});
    EXPECT_EQ(run.out, ErrorLine(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)));
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_TRUE(ReadBytes(victim) == before);
    EXPECT_TRUE(fs::is_symlink(planted));
    EXPECT_EQ(FolderEntries(shared), std::vector<std::string>{"x.lnk"});
}

// A name where the kernel found nothing, and where a symbolic link to an
// existing file is planted before the save follows the name itself: the save
// refuses to replace that file, which the kernel never let it reach.
TEST_F(SaveSafety, SymbolicLinkPlantedAfterTheKernelsLookIsRefused)
{
    REQUIRE_STRACE();
    const fs::path log = dir / "strace.log", created = dir / "new.lnk", victim = dir / "victim.lnk";
    fs::copy_file(link, victim);
    // The save's own look at the name in its folder (after the kernel's) stalls.
    const pid_t saving = Start(TracedTrellick(
        {"-o", log.string(), "-P", dir.path().string(), "-e", "trace=%%stat", "-e", "inject=%%stat:delay_enter=2000000:when=1"},
        {"Create", created.string(), "/Path", "C:\\a.txt"}));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(log) && fs::file_size(log) > 0; }));
    fs::create_symlink(victim, created);
    EXPECT_EQ(Wait(saving), 32);
    EXPECT_TRUE(ReadBytes(victim) == before);
    EXPECT_TRUE(fs::is_symlink(created));
    fs::remove(log);
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"link.lnk", "new.lnk", "victim.lnk"}));
}

}  // namespace
