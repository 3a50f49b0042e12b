// Hostile links must not make a verb use more memory than a small multiple of
// the file, however many blocks or however large the sizes they claim.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "testsupport.h"

using namespace testsupport;

namespace {

// Runs trellick with output discarded and reports its exit status and peak memory.
struct Usage {
    int exitCode;
    long peakKiB;
};

Usage RunMeasured(const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<std::string> argv{TrellickBinary()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv)
            raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), usage.ru_maxrss};
}

Bytes HeaderWithFlags(unsigned flags)
{
    Bytes bytes;
    PutU32(bytes, 76);
    const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    bytes.insert(bytes.end(), clsid, clsid + 16);
    PutU32(bytes, flags);
    bytes.resize(76, 0);
    return bytes;
}

bool SanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// The sanitizers' shadow memory says nothing about the program's own use.
void ExpectPeakWithin(const Usage& usage, long limitKiB)
{
    if (SanitizerBuild())
        return;
    EXPECT_LE(usage.peakKiB, limitKiB);
}

}  // namespace

// A million 8-byte blocks: every verb walks them without a fault, and memory
// stays within a small multiple of the file's size.
TEST(ResourceLimits, MillionTinyDataBlocks)
{
    TempDir dir;
    Bytes link = HeaderWithFlags(0);
    const unsigned blocks = 1000000;
    for (unsigned i = 0; i < blocks; ++i) {
        PutU32(link, 8);
        PutU32(link, i % 2 ? 0xA0000004u : 0xA0000099u);
    }
    PutU32(link, 0);
    WriteBytes(dir / "many.lnk", link);
    const long fileKiB = static_cast<long>(link.size() / 1024);

    RunResult dump = RunTrellick({"Dump", (dir / "many.lnk").string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    size_t lines = 0;
    for (size_t at = dump.out.find("DataBlock: "); at != std::string::npos; at = dump.out.find("DataBlock: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, blocks);

    const long limitKiB = 4 * fileKiB + 16 * 1024;
    Usage usage = RunMeasured({"Dump", (dir / "many.lnk").string()});
    EXPECT_EQ(usage.exitCode, 0);
    ExpectPeakWithin(usage, limitKiB);

    Usage removal = RunMeasured({"RemoveDatablock", (dir / "many.lnk").string(), "0xA0000099"});
    EXPECT_EQ(removal.exitCode, 0);
    ExpectPeakWithin(removal, limitKiB);
    // Only the 0xA0000099 blocks went: half the blocks and their 4-byte terminal stay.
    EXPECT_EQ(ReadBytes(dir / "many.lnk").size(), 76 + (blocks / 2) * 8 + 4);
}

// Sizes that claim far more than the file holds are refused without the
// allocation they ask for.
TEST(ResourceLimits, ClaimedSizesBeyondTheFile)
{
    struct Case {
        const char* name;
        unsigned flags;
        Bytes tail;
    };
    Bytes hugeLinkInfo, hugeBlock, hugeString;
    PutU32(hugeLinkInfo, 0xFFFFFFF0u);
    PutU32(hugeBlock, 0x7FFFFFF0u);
    PutU32(hugeBlock, 0xA0000003u);
    PutU16(hugeString, 0xFFFF);
    const std::vector<Case> cases = {
        {"LinkInfo", 0x2, hugeLinkInfo},
        {"data block", 0x0, hugeBlock},
        {"string section", 0x84, hugeString},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Bytes link = HeaderWithFlags(c.flags);
        link.insert(link.end(), c.tail.begin(), c.tail.end());
        WriteBytes(dir / "claims.lnk", link);
        Usage usage = RunMeasured({"Dump", (dir / "claims.lnk").string()});
        EXPECT_GT(usage.exitCode, 0) << "a file that ends early is a failure";
        ExpectPeakWithin(usage, 16 * 1024);
        Usage removal = RunMeasured({"RemoveDatablock", (dir / "claims.lnk").string(), "TRACKER"});
        EXPECT_GT(removal.exitCode, 0);
        EXPECT_EQ(ReadBytes(dir / "claims.lnk"), link) << "a refused file is never written";
    }
}
