// Hostile links must not make a verb use more memory than a small multiple of
// the file, however many blocks or however large the sizes they claim.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "linkbuild.h"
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
    std::vector<std::string> argv{TrellickBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = Start(argv);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status), usage.ru_maxrss};
}

// Under an emulator the peak holds the emulator's own memory too: the peak of
// a run that only prints the usage text.
long EmulatorKiB()
{
    static const long emulator = UnderEmulator() ? RunMeasured({}).peakKiB : 0;
    return emulator;
}

// The sanitizers' shadow memory says nothing about the program's own use.
void ExpectPeakWithin(const Usage& usage, long limitKiB)
{
    if (SanitizerBuild())
        return;
    EXPECT_LE(usage.peakKiB, limitKiB + EmulatorKiB());
}

}  // namespace

// A million 8-byte blocks: every verb walks them without a fault, and memory
// stays within a small multiple of the file's size.
TEST(ResourceLimits, MillionTinyDataBlocks)
{
    TempDir dir;
    Bytes link = linkbuild::Header(0);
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
        Bytes link = linkbuild::Header(c.flags);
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

namespace {

constexpr unsigned long long MiB = 1024 * 1024;
constexpr unsigned long long LinkFileLimit = 64 * MiB;
const std::string FileTooLargeLine = "Error 0x800700DF";

// A link that trellick itself writes: a target, its LinkInfo and a terminal block.
Bytes RealLink(const TempDir& dir)
{
    const fs::path made = dir / "made.lnk";
    RunResult create = RunTrellick({"Create", made.string(), "/Path", "C:\\Windows\\notepad.exe"});
    EXPECT_EQ(create.exitCode, 0) << create.out;
    Bytes link = ReadBytes(made);
    fs::remove(made);
    return link;
}

// What a refusal must leave as it was: the same file (a save renames a new one
// into place), its size, its blocks on the disk and its leading bytes.
struct FileState {
    ino_t inode;
    off_t size;
    blkcnt_t blocks;
    Bytes head;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const fs::path& file, std::size_t headBytes)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    Bytes head(headBytes);
    int descriptor = ::open(file.c_str(), O_RDONLY);
    EXPECT_EQ(::read(descriptor, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ::close(descriptor);
    return {status.st_ino, status.st_size, status.st_blocks, head};
}

// A real link followed by zeros up to `size` bytes, sparse on the disk.
fs::path SparseLink(const TempDir& dir, unsigned long long size)
{
    const fs::path file = dir / "sparse.lnk";
    WriteBytes(file, RealLink(dir));
    EXPECT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
    return file;
}

}  // namespace

// Sparse files of a gigabyte and more, a few kilobytes on the disk, are
// refused before their zeros are read: memory stays small, nothing is written.
TEST(ResourceLimits, HugeSparseLinksAreRefused)
{
    for (unsigned long long size : {1024 * MiB, 4096 * MiB}) {
        SCOPED_TRACE(size);
        TempDir dir;
        const fs::path file = SparseLink(dir, size);
        const FileState before = StateOf(file, 4096);
        for (const char* verb : {"Dump", "RemoveDatablock"}) {
            SCOPED_TRACE(verb);
            std::vector<std::string> args{verb, file.string()};
            if (std::string(verb) == "RemoveDatablock")
                args.push_back("TRACKER");
            RunResult run = RunTrellick(args);
            EXPECT_EQ(run.out, FileTooLargeLine + " The file size exceeds the limit allowed and cannot be saved.\n");
            EXPECT_EQ(run.exitCode, 0xDF);
            Usage usage = RunMeasured(args);
            EXPECT_EQ(usage.exitCode, 0xDF);
            ExpectPeakWithin(usage, 16 * 1024);
            EXPECT_TRUE(StateOf(file, 4096) == before) << "a refused file is never written";
        }
    }
}

// The limit lies exactly at 64 MiB: one byte more is refused by both passes.
TEST(ResourceLimits, LimitOfSixtyFourMebibytes)
{
    struct Case {
        unsigned long long size;
        bool accepted;
    };
    for (const Case& c : {Case{LinkFileLimit, true}, Case{LinkFileLimit + 1, false}}) {
        SCOPED_TRACE(c.size);
        TempDir dir;
        const fs::path file = SparseLink(dir, c.size);
        RunResult dump = RunTrellick({"Dump", file.string()});
        if (c.accepted) {
            EXPECT_EQ(dump.exitCode, 0) << dump.out.substr(0, 2000);
            EXPECT_NE(dump.out.find("GetPath(00): C:\\Windows\\notepad.exe\n"), std::string::npos);
        } else {
            EXPECT_EQ(dump.out.rfind(FileTooLargeLine, 0), 0u) << dump.out.substr(0, 2000);
            EXPECT_EQ(dump.exitCode, 0xDF);
        }
        RunResult removal = RunTrellick({"RemoveDatablock", file.string(), "TRACKER"});
        EXPECT_EQ(removal.exitCode, c.accepted ? 0 : 0xDF) << removal.out;
        EXPECT_EQ(fs::file_size(file), c.size) << "the bytes after the terminal block stay";
    }
}

namespace {

// Writes a real link with 60 MiB of data blocks, or of bytes after its
// terminal block, and a small block with the tracker's signature; gives its size.
std::size_t WriteLargeLink(const TempDir& dir, const fs::path& file, bool blocks)
{
    Bytes link = RealLink(dir);
    // The terminal block goes (a failed Create has been reported); the blocks
    // and a new terminal block follow.
    link.resize(link.size() >= 4 ? link.size() - 4 : 0);
    const unsigned blockBytes = 1024 * 1024;
    for (int i = 0; blocks && i < 60; ++i) {
        PutU32(link, blockBytes);
        PutU32(link, 0xA0000099u);
        link.resize(link.size() + blockBytes - 8, 0x5A);
    }
    PutU32(link, 16);
    PutU32(link, 0xA0000003u);
    PutU32(link, 0);
    PutU32(link, 0);
    PutU32(link, 0);
    if (!blocks)
        link.resize(link.size() + 60 * blockBytes, 0x5A);
    WriteBytes(file, link);
    return link.size();
}

}  // namespace

// A large link costs a verb at most one copy of its data: a dump reads the
// raw pass's blocks into one allocation, and a save writes the model's
// sections as they are instead of building the file again in memory.
TEST(ResourceLimits, LargeLinkHeldOnce)
{
    for (bool blocks : {true, false}) {
        SCOPED_TRACE(blocks ? "data blocks" : "trailing bytes");
        TempDir dir;
        const fs::path file = dir / "large.lnk";
        // Built in a function of its own: the measured child starts as a copy
        // of this process, whose memory must not hold the link then.
        const std::size_t size = WriteLargeLink(dir, file, blocks);
        const long limitKiB = static_cast<long>(size / 1024) + 16 * 1024;

        Usage dump = RunMeasured({"Dump", file.string()});
        EXPECT_EQ(dump.exitCode, 0);
        ExpectPeakWithin(dump, limitKiB);
        Usage removal = RunMeasured({"RemoveDatablock", file.string(), "TRACKER"});
        EXPECT_EQ(removal.exitCode, 0);
        ExpectPeakWithin(removal, limitKiB);
        EXPECT_EQ(fs::file_size(file), size - 16);
    }
}
