// Inputs that once made a reader fail or misread (found by the fuzz targets or
// in review) are kept in tests/fixtures/hostile, and the fuzzers start from them;
// each must be handled without a fault by every verb that reads links.
#include "testsupport.h"

using namespace testsupport;

namespace {

std::vector<fs::path> HostileFixtures()
{
    std::vector<fs::path> files;
    std::error_code absent;
    for (const auto& entry : fs::directory_iterator(FixturesDir() / "hostile", absent))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(RegressionFixtures, EveryVerbSurvivesEveryFixture)
{
    const auto fixtures = HostileFixtures();
    ASSERT_FALSE(fixtures.empty()) << "no fixtures in " << FixturesDir() / "hostile";
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.filename().string());
        TempDir dir;
        const fs::path copy = dir / "input.lnk";
        fs::copy_file(fixture, copy);
        const Bytes before = ReadBytes(copy);

        RunResult dump = RunTrellick({"Dump", copy.string()});
        EXPECT_GE(dump.exitCode, 0) << "ended by a signal\n" << dump.err;
        EXPECT_EQ(dump.err.find("Sanitizer"), std::string::npos) << dump.err;

        RunResult removal = RunTrellick({"RemoveDatablock", copy.string(), "TRACKER"});
        EXPECT_GE(removal.exitCode, 0) << "ended by a signal\n" << removal.err;
        EXPECT_EQ(removal.err.find("Sanitizer"), std::string::npos) << removal.err;
        if (removal.exitCode != 0) {
            EXPECT_EQ(ReadBytes(copy), before) << "a failing removal must leave the file as it was";
        }
    }
}
