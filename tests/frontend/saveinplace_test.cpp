// Failures during a rewrite in place, on real file systems: `nobody` saves
// over a root-owned link of mode 0666 in a sticky, world-writable folder, which
// it may write but not give away, so the link is rewritten in place. A full
// disk, a file size limit, a failing write or an interrupt leaves the link
// byte for byte as it was; SIGKILL leaves the old bytes in a copy beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include "errorline.h"
#include "platform/results.h"
#include "scratchmount.h"
#include "stalledrun.h"
#include "testsupport.h"

namespace {

using testsupport::Bytes;
using testsupport::CountInLog;
using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::RunTrellick;
using testsupport::ScratchKind;
using testsupport::ScratchMount;
using testsupport::TempDir;
using testsupport::TracedTrellick;
using testsupport::WaitUntil;
namespace fs = std::filesystem;

constexpr const char* Nobody = "nobody";

// The new link: more than three times the old one's size, so that the file
// has to grow by several blocks.
std::vector<std::string> NewLinkOptions()
{
    const std::string long_(250, 'A');
    return {"/Path", "C:\\a.txt", "/Comment", long_, "/Arguments", long_ + long_ + long_ + long_,
            "/WorkingDir", "C:\\" + long_, "/Icon", "C:\\" + long_ + ",1"};
}

std::vector<std::string> CreateNew(const fs::path& link)
{
    std::vector<std::string> args{"Create", link.string()};
    const auto options = NewLinkOptions();
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

enum class Fault { FullDisk, SizeLimit, WriteError, Signal };
// Which of the save's writes to the link fails or stalls.
enum class Write { First, Middle, Last };

struct InPlaceFault {
    std::string name;
    ScratchKind kind;
    Fault fault;
    Write at = Write::First;
    int signal = 0;
    DWORD error = 0;  // the failure it reports
};
std::ostream& operator<<(std::ostream& out, const InPlaceFault& c) { return out << c.name; }

class InPlaceRewrite : public testing::TestWithParam<InPlaceFault> {
protected:
    void SetUp() override
    {
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "skipped: needs setpriv to save as another user";
        REQUIRE_SCRATCH_MOUNT(scratch);
        fs::permissions(scratch.path(), fs::perms::all | fs::perms::sticky_bit);
        ASSERT_EQ(RunTrellick(CreateNew(work / "new.lnk")).exitCode, 0);
        expected = ReadBytes(work / "new.lnk");
        link = scratch / base;
        ASSERT_EQ(RunTrellick({"Create", link.string(), "/Path", "C:\\a.txt"}).exitCode, 0);
        fs::permissions(link, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        old = ReadBytes(link);
        ASSERT_GT(expected.size(), 3 * old.size());
    }

    // How many writes a save of the same link makes to it, counted on a copy.
    int WritesToTheLink()
    {
        const fs::path copy = scratch / "count.lnk", log = work / "count.log";
        fs::copy_file(link, copy);
        fs::permissions(copy, fs::status(link).permissions());
        testsupport::Run(TracedTrellick({"-u", Nobody, "-o", log.string(), "-e", "trace=pwrite64"}, CreateNew(copy)));
        fs::remove(copy);
        return CountInLog(log, "pwrite64(");
    }

    int Numbered(Write at, int writes) const
    {
        return at == Write::First ? 1 : at == Write::Last ? writes : writes / 2 + 1;
    }

    // What the save left besides the link, `also` and lost+found: the copies
    // of the old link, beside it or in /var/tmp.
    std::vector<fs::path> LeftBehind(const std::vector<std::string>& also = {}) const
    {
        std::vector<fs::path> left;
        for (const std::string& entry : FolderEntries(scratch.path()))
            if (entry != base && entry != "lost+found" && std::find(also.begin(), also.end(), entry) == also.end())
                left.push_back(scratch / entry);
        for (const std::string& entry : FolderEntries("/var/tmp"))
            if (entry.rfind(base + ".", 0) == 0)
                left.push_back(fs::path("/var/tmp") / entry);
        return left;
    }

    ScratchMount scratch{GetParam().kind};
    TempDir work;
    const std::string base = "inplace-" + std::to_string(getpid()) + ".lnk";
    fs::path link;
    Bytes old, expected;
};

TEST_P(InPlaceRewrite, LeavesTheLinkAsItWas)
{
    const InPlaceFault& c = GetParam();
    if (c.fault == Fault::WriteError || c.fault == Fault::Signal) {
        REQUIRE_STRACE();
    }
    const std::vector<std::string> save = CreateNew(link);
    if (c.fault == Fault::FullDisk || c.fault == Fault::SizeLimit) {
        std::vector<std::string> argv = testsupport::TrellickAsNobody(save);
        if (c.fault == Fault::FullDisk)
            scratch.Fill();
        else  // two blocks of 512 bytes: the old link fits, the new one does not
            argv.insert(argv.begin(), {"/bin/sh", "-c", "ulimit -f 2; exec \"$@\"", "sh"});
        const auto run = testsupport::Run(argv);
        EXPECT_EQ(run.out, testsupport::ErrorLine(HRESULT_FROM_WIN32(c.error)));
        EXPECT_EQ(run.exitCode, static_cast<int>(c.error & 0xFF));
    } else if (c.fault == Fault::WriteError) {
        const int writes = WritesToTheLink();
        ASSERT_GE(writes, 3) << "the save wrote the link in too few pieces to fail in the middle";
        const std::string when = std::to_string(Numbered(c.at, writes));
        const auto run = testsupport::Run(TracedTrellick(
            {"-u", Nobody, "-o", (work / "strace.log").string(), "-e", "trace=pwrite64", "-e",
             "inject=pwrite64:error=EIO:when=" + when},
            save));
        EXPECT_EQ(run.out, testsupport::ErrorLine(HRESULT_FROM_WIN32(c.error)));
        EXPECT_EQ(run.exitCode, static_cast<int>(c.error & 0xFF));
    } else {
        const int writes = WritesToTheLink();
        const int when = Numbered(c.at, writes);
        const fs::path log = work / "strace.log";
        const pid_t tracer = testsupport::Start(TracedTrellick(
            {"-u", Nobody, "-o", log.string(), "-e", "trace=pwrite64", "-e",
             "inject=pwrite64:delay_enter=2000000:when=" + std::to_string(when)},
            save));
        const pid_t saver = testsupport::TracedChild(tracer);
        ASSERT_GT(saver, 0);
        ASSERT_TRUE(WaitUntil([&] { return CountInLog(log, "pwrite64(") >= when; }));
        kill(saver, c.signal);
        EXPECT_EQ(testsupport::Wait(tracer), -c.signal);
        if (c.signal == SIGKILL) {
            // Killed in the middle, the link can be torn: the copy beside it
            // holds the old one until it is put back by hand.
            const auto left = LeftBehind();
            ASSERT_EQ(left.size(), 1u);
            EXPECT_EQ(left.front().parent_path(), scratch.path());
            EXPECT_TRUE(ReadBytes(left.front()) == old);
            if (c.at == Write::First) {
                EXPECT_TRUE(ReadBytes(link) == old);
            }
            return;
        }
        // A held signal ends the program once the link is whole again.
        const Bytes now = ReadBytes(link);
        EXPECT_TRUE(now == old || now == expected) << "the link is torn: " << now.size() << " bytes";
        EXPECT_TRUE(LeftBehind().empty());
        return;
    }
    EXPECT_TRUE(ReadBytes(link) == old) << "the link is now " << fs::file_size(link) << " bytes";
    EXPECT_TRUE(LeftBehind({"fill"}).empty());
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnd, InPlaceRewrite,
    testing::Values(
        InPlaceFault{"FullDiskExt2", ScratchKind::Ext2, Fault::FullDisk, Write::First, 0, ERROR_DISK_FULL},
        InPlaceFault{"FullDiskExt4", ScratchKind::Ext4, Fault::FullDisk, Write::First, 0, ERROR_DISK_FULL},
        InPlaceFault{"FileSizeLimit", ScratchKind::Ext2, Fault::SizeLimit, Write::First, 0, ERROR_FILE_TOO_LARGE},
        InPlaceFault{"FirstWriteFails", ScratchKind::Ext2, Fault::WriteError, Write::First, 0, ERROR_IO_DEVICE},
        InPlaceFault{"MiddleWriteFails", ScratchKind::Ext4, Fault::WriteError, Write::Middle, 0, ERROR_IO_DEVICE},
        InPlaceFault{"LastWriteFails", ScratchKind::Ext2, Fault::WriteError, Write::Last, 0, ERROR_IO_DEVICE},
        InPlaceFault{"TerminatedAtTheGrowth", ScratchKind::Ext4, Fault::Signal, Write::First, SIGTERM},
        InPlaceFault{"TerminatedInTheMiddle", ScratchKind::Ext2, Fault::Signal, Write::Middle, SIGTERM},
        InPlaceFault{"KilledAtTheGrowth", ScratchKind::Ext4, Fault::Signal, Write::First, SIGKILL},
        InPlaceFault{"KilledInTheMiddle", ScratchKind::Ext2, Fault::Signal, Write::Middle, SIGKILL}),
    testing::PrintToStringParamName());

}  // namespace
