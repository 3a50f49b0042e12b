// The forced-flags rewrite of a saved link's header, in-process: it changes the
// 32-bit link flags at offset 20 and nothing else, and a failure to open, read,
// seek or write is reported and leaves the file as it was. Through the binary: a
// Create whose rewrite fails reports it, keeps the saved link and still dumps.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "createrun.h"
#include "errorline.h"
#include "forcedflags.h"
#include "linkbuild.h"
#include "linkfilereader.h"
#include "memorystream.h"
#include "platform/shlwapi.h"

namespace {

using namespace testsupport;
using createtest::U32At;

constexpr unsigned InitialFlags = 0x0000209B;

// A link header with these flags and its other fields set, then bytes that
// stand for the rest of the file.
Bytes LinkBytes()
{
    linkbuild::HeaderFields header;
    header.flags = InitialFlags;
    header.attributes = 0x21;
    header.fileSize = 0x12345;
    header.iconIndex = -7;
    header.showCommand = 3;
    header.hotKey = 0x0641;
    Bytes bytes = linkbuild::Header(header);
    for (int i = 0; i < 50; ++i)
        bytes.push_back(static_cast<unsigned char>(0xA0 + i));
    return bytes;
}

struct Rewrite {
    const char* label;
    DWORD set;
    DWORD clear;
    unsigned expected;
};

void PrintTo(const Rewrite& row, std::ostream* out) { *out << row.label; }

class ForcedFlagsRewrite : public ::testing::TestWithParam<Rewrite> {};

TEST_P(ForcedFlagsRewrite, ChangesOnlyTheFlagWord)
{
    const Rewrite& row = GetParam();
    TempDir dir;
    const fs::path link = dir / "link.lnk";
    const Bytes before = LinkBytes();
    WriteBytes(link, before);
    EXPECT_EQ(RewriteLinkFlags(U16(link.string()).c_str(), row.set, row.clear), S_OK);
    const Bytes after = ReadBytes(link);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(U32At(after, 20), row.expected) << std::hex << U32At(after, 20);
    for (size_t i = 0; i < before.size(); ++i) {
        if (i < 20 || i >= 24) {
            EXPECT_EQ(after[i], before[i]) << "byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, ForcedFlagsRewrite,
                         ::testing::Values(Rewrite{"SetOne", 0x2000000, 0, InitialFlags | 0x2000000},
                                           Rewrite{"ClearIdList", 0, 0x1, InitialFlags & ~1u},
                                           Rewrite{"BothWaysEndsSet", 0x200, 0x200, InitialFlags | 0x200},
                                           Rewrite{"BothWaysKeepsSetBit", 0x2000, 0x2000, InitialFlags},
                                           Rewrite{"ClearEverything", 0, 0xFFFFFFFF, 0}),
                         [](const ::testing::TestParamInfo<Rewrite>& named) { return std::string(named.param.label); });

TEST(ForcedFlagsFailure, AbsentFileStaysAbsent)
{
    TempDir dir;
    const fs::path link = dir / "missing.lnk";
    EXPECT_EQ(RewriteLinkFlags(U16(link.string()).c_str(), 0x2000, 0), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(fs::exists(link));
}

TEST(ForcedFlagsFailure, FileShorterThanAHeaderIsUntouched)
{
    TempDir dir;
    const fs::path link = dir / "short.lnk";
    Bytes bytes = LinkBytes();
    bytes.resize(40);
    WriteBytes(link, bytes);
    EXPECT_LT(RewriteLinkFlags(U16(link.string()).c_str(), 0x2000, 0x1), 0);
    EXPECT_EQ(ReadBytes(link), bytes);
}

TEST(ForcedFlagsFailure, FolderIsRefused)
{
    TempDir dir;
    EXPECT_LT(RewriteLinkFlags(U16(dir.path().string()).c_str(), 0x2000, 0), 0);
}

TEST(ForcedFlagsFailure, FileLockedByAnotherWriterIsUntouched)
{
    TempDir dir;
    const fs::path link = dir / "locked.lnk";
    const Bytes before = LinkBytes();
    WriteBytes(link, before);
    const std::u16string path = U16(link.string());
    IStream* holder = nullptr;
    ASSERT_EQ(SHCreateStreamOnFileW(path.c_str(), STGM_READWRITE | STGM_SHARE_DENY_WRITE, &holder), S_OK);
    EXPECT_EQ(RewriteLinkFlags(path.c_str(), 0x2000, 0x1), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
    holder->Release();
    EXPECT_EQ(ReadBytes(link), before);
}

TEST(ForcedFlagsFailure, SeekFailureIsTheResultAndNothingIsWritten)
{
    MemoryStream stream(LinkBytes(), MemoryStream::Fault::Seek);
    EXPECT_EQ(ForceLinkFlags(&stream, 0x2000, 0x1), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
    EXPECT_EQ(stream.bytes(), LinkBytes());
}

TEST(ForcedFlagsFailure, WriteFailureIsTheResult)
{
    MemoryStream stream(LinkBytes(), MemoryStream::Fault::Write);
    EXPECT_EQ(ForceLinkFlags(&stream, 0x2000, 0x1), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
}

TEST(ForcedFlagsFailure, ShortWriteIsAFailure)
{
    MemoryStream stream(LinkBytes(), MemoryStream::Fault::ShortWrite);
    EXPECT_LT(ForceLinkFlags(&stream, 0x2000, 0x1), 0) << "a torn header was reported as success";
}

// Saved under a umask that leaves the new file read-only, by a process that
// cannot override file modes, the link cannot be opened again for writing.
TEST(ForcedFlagsFailure, CreateReportsTheFailedRewriteAndStillDumps)
{
    std::vector<std::string> argv = {TrellickBinary()};
    if (geteuid() == 0) {
        const std::vector<std::string> withoutOverride = {"/usr/bin/setpriv",
                                                          "--bounding-set=-dac_override,-dac_read_search,-fowner"};
        if (!fs::exists(withoutOverride[0]) ||
            testsupport::Run({withoutOverride[0], withoutOverride[1], "/bin/true"}).exitCode != 0)
            GTEST_SKIP() << "setpriv cannot drop the power to override file modes here";
        argv.insert(argv.begin(), withoutOverride.begin(), withoutOverride.end());
    }
    TempDir dir;
    const fs::path plain = dir / "plain.lnk";
    const fs::path link = dir / "readonly.lnk";
    ASSERT_EQ(createtest::RunCreate(plain, {"/Path", "C:\\t.exe", "/RemoveSLDF", "IDLIST"}).exitCode, 0);
    argv.insert(argv.end(), {"Create", link.string(), "/Path", "C:\\t.exe", "/RemoveSLDF", "/Force", "IDLIST", "/Dump"});

    const mode_t previous = umask(0277);
    const RunResult run = testsupport::Run(argv);
    umask(previous);

    const int accessDenied = static_cast<int>(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    const RunResult dump = RunTrellick({"Dump", link.string()});
    EXPECT_EQ(run.out, dump.out + testsupport::ErrorLine(accessDenied));
    EXPECT_EQ(run.exitCode, createtest::ExitFor(accessDenied));
    EXPECT_EQ(ReadBytes(link), ReadBytes(plain)) << "the link is not as the object saved it";
}

TEST(ForcedFlagsRewrite, StreamIsWrittenFromItsStart)
{
    MemoryStream stream(LinkBytes(), MemoryStream::Fault::None);
    EXPECT_EQ(ForceLinkFlags(&stream, 0x2000000, 0x1), S_OK);
    Bytes expected = LinkBytes();
    const unsigned flags = (InitialFlags & ~1u) | 0x2000000;
    for (int i = 0; i < 4; ++i)
        expected[20 + i] = static_cast<unsigned char>(flags >> (8 * i));
    EXPECT_EQ(stream.bytes(), expected);
}

}  // namespace
