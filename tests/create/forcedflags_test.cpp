// Forced link flags are part of the one save: the object writes the forced
// word into the header it saves, every other byte is what it writes without
// them, and Create opens the saved file no second time.
#include <gtest/gtest.h>

#include <fstream>

#include "createrun.h"
#include "forcedflags.h"
#include "linkfilereader.h"
#include "platform/shlwapi.h"
#include "shelllinkobject.h"

namespace {

using namespace testsupport;
using createtest::U32At;

struct Forcing {
    const char* label;
    DWORD set;
    DWORD clear;
};

void PrintTo(const Forcing& row, std::ostream* out) { *out << row.label; }

class ForcedFlagsSave : public ::testing::TestWithParam<Forcing> {};

Bytes SavedBytes(IShellLinkW* link)
{
    Ref<IStream> stream;
    *stream.put() = SHCreateMemStream(nullptr, 0);
    EXPECT_EQ(linkobject::Query<IPersistStream>(link, IID_IPersistStream)->Save(stream.get(), TRUE), S_OK);
    ULARGE_INTEGER end{};
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &end), S_OK);
    Bytes saved(static_cast<size_t>(end.QuadPart));
    EXPECT_EQ(IStream_Reset(stream.get()), S_OK);
    EXPECT_EQ(IStream_Read(stream.get(), saved.data(), static_cast<ULONG>(saved.size())), S_OK);
    return saved;
}

TEST_P(ForcedFlagsSave, ChangesOnlyTheFlagWordOfWhatTheObjectWrites)
{
    const Forcing& row = GetParam();
    auto link = linkobject::NewLink();
    ASSERT_EQ(link->SetPath(u"C:\\Tools\\app.exe"), S_OK);
    ASSERT_EQ(link->SetDescription(u"forced"), S_OK);
    const Bytes plain = SavedBytes(link.get());
    ASSERT_EQ(ForceLinkFlags(link.get(), row.set, row.clear), S_OK);
    const Bytes forced = SavedBytes(link.get());
    ASSERT_EQ(forced.size(), plain.size());
    EXPECT_EQ(U32At(forced, 20), (U32At(plain, 20) & ~row.clear) | row.set) << std::hex << U32At(forced, 20);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (i < 20 || i >= 24) {
            EXPECT_EQ(forced[i], plain[i]) << "byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, ForcedFlagsSave,
                         ::testing::Values(Forcing{"SetOne", 0x2000000, 0}, Forcing{"ClearIdList", 0, 0x1},
                                           Forcing{"BothWaysEndsSet", 0x200, 0x200},
                                           Forcing{"ClearEverything", 0, 0xFFFFFFFF}),
                         [](const ::testing::TestParamInfo<Forcing>& named) { return std::string(named.param.label); });

// The link is written once, by the atomic save: nothing opens the saved name
// again to change its header (which would reach whatever file took the name
// meanwhile, and which a kill would leave undone).
TEST(ForcedFlagsSave, CreateOpensTheSavedFileNoSecondTime)
{
    REQUIRE_STRACE();
    TempDir dir;
    const fs::path link = dir / "forced.lnk", log = dir / "strace.log";
    const auto run = testsupport::Run(TracedTrellick(
        {"-o", log.string(), "-e", "trace=openat,open"},
        {"Create", link.string(), "/Path", "C:\\t.exe", "/RemoveSLDF", "/Force", "IDLIST", "/AddSLDF", "/Force", "0x2000"}));
    ASSERT_EQ(run.exitCode, 0);
    std::ifstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const bool writes = line.find("O_RDWR") != std::string::npos || line.find("O_WRONLY") != std::string::npos;
        EXPECT_FALSE(writes && line.find("forced.lnk\"") != std::string::npos) << "the saved file was opened again: " << line;
    }
    const Bytes saved = ReadBytes(link);
    EXPECT_EQ(U32At(saved, 20) & 0x2001u, 0x2000u);
}

}  // namespace
