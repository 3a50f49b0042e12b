// Inspect's workers: the same bytes, in walk order, for any number of them.
#include <sys/stat.h>

#include "inspectlinks.h"

namespace {

using namespace inspecttest;

// Returns the whole run, so that callers can compare the raw output and the exit code without
// parsing any record.
testsupport::RunResult InspectWithJobs(const std::string& jobs, const fs::path& path)
{
    return testsupport::RunTrellick({"Inspect", "--jobs", jobs, path.string()});
}

TEST(InspectJobs, TheCorpusGivesTheSameBytesForAnyNumberOfJobs)
{
    REQUIRE_CORPUS();
    const testsupport::RunResult one = InspectWithJobs("1", testsupport::CorpusDir());
    const testsupport::RunResult eight = InspectWithJobs("8", testsupport::CorpusDir());
    // Without this floor, two runs that both wrote nothing would pass as equal.
    EXPECT_GT(std::count(one.out.begin(), one.out.end(), '\n'), 600);
    // Compared inside EXPECT_TRUE so that a failure prints this message and not both outputs in
    // full.
    EXPECT_TRUE(one.out == eight.out) << "the records of one job and of eight differ";
    EXPECT_EQ(one.exitCode, eight.exitCode);
}

// Links small and large, damaged ones, files that are no links, empty
// folders and a FIFO, in nested folders: one job, eight, and one for each
// processor give the same bytes.
TEST(InspectJobs, AMixedTreeGivesTheSameBytesForAnyNumberOfJobs)
{
    testsupport::TempDir dir;
    const fs::path root = dir / "mixed";
    const Bytes link = linkbuild::Header(0x2) + LocalLinkInfo("C:\\Windows\\notepad.exe") + linkbuild::TerminalBlock();
    for (int folder = 0; folder < 12; ++folder) {
        const fs::path sub = root / std::to_string(folder) / "inner";
        fs::create_directories(sub);
        for (int file = 0; file < 20; ++file) {
            const std::string name = std::to_string(file);
            testsupport::WriteBytes(sub / (name + ".lnk"), link);
            testsupport::WriteBytes(sub.parent_path() / (name + ".txt"), {'n', 'o'});
            if (file % 7 == 0)
                testsupport::WriteBytes(sub / (name + "-cut.lnk"), Bytes(link.begin(), link.begin() + 90));
        }
        // Still a link at its start, with over 3 MiB of filler after the terminal block. The
        // folder number is added to the size, so no two folders hold a large file of the same
        // length.
        Bytes large = link;
        large.resize(3 * 1024 * 1024 + static_cast<std::size_t>(folder), 0x4D);
        testsupport::WriteBytes(sub / "large.lnk", large);
    }
    fs::create_directories(root / "empty");
    // Opening a FIFO to read normally blocks until a writer comes, and none does here.
    mkfifo((root / "fifo").c_str(), 0644);

    const testsupport::RunResult one = InspectWithJobs("1", root);
    // In each folder, 20 whole links, 3 cut ones (files 0, 7 and 14) and the large one: 24
    // records, 288 in all. The .txt files, the empty folder and the FIFO add none.
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 12 * (20 + 3 + 1));
    EXPECT_EQ(one.exitCode, 1);
    for (const std::string jobs : {"8", "64"}) {
        const testsupport::RunResult many = InspectWithJobs(jobs, root);
        EXPECT_TRUE(one.out == many.out) << jobs << " jobs write other bytes";
        EXPECT_EQ(many.exitCode, 1);
    }
    // No --jobs here, so the default number of workers must match too.
    EXPECT_TRUE(Inspect({root.string()}).out == one.out);
}

}  // namespace
