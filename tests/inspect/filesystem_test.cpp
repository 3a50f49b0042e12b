// The part of a record that the file system gives: the link file's own size,
// mode, owner and times, read without changing them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "inspectlinks.h"

namespace {

using namespace inspecttest;

constexpr long long SecondsFrom1601To1970 = 11644473600;

std::string FileTimeText(const timespec& time)
{
    return std::to_string((time.tv_sec + SecondsFrom1601To1970) * 10000000 + time.tv_nsec / 100);
}

// A FILETIME's digits, whether the record writes it as a number or as a string.
std::string FileTimeAt(const std::string& record, const std::string& pointer)
{
    std::string text = At(record, pointer + "/filetime");
    if (text.size() >= 2 && text.front() == '"')
        text = text.substr(1, text.size() - 2);
    return text;
}

Bytes Link() { return linkbuild::Header(0) + linkbuild::TerminalBlock(); }

// The file's status as statx gives it, with the times as FILETIMEs; the
// access time stays what it was, though the file was read.
TEST(InspectFileSystem, GivesTheLinkFilesOwnStatus)
{
    testsupport::TempDir dir;
    const fs::path link = dir / "own.lnk";
    testsupport::WriteBytes(link, Link());
    chmod(link.c_str(), 0640);
    // An access time before the modification, which a read would set anew.
    const timespec times[2] = {{1000000000, 123456700}, {1700000000, 987654300}};
    ASSERT_EQ(utimensat(AT_FDCWD, link.c_str(), times, 0), 0);

    const Inspection inspection = Inspect({link.string()});
    ASSERT_EQ(inspection.lines.size(), 1u);
    const std::string& record = inspection.lines[0];
    struct stat status;
    ASSERT_EQ(stat(link.c_str(), &status), 0);
    EXPECT_EQ(At(record, "/file_system/size"), std::to_string(Link().size()));
    EXPECT_EQ(At(record, "/file_system/mode"), "\"0640\"");
    EXPECT_EQ(At(record, "/file_system/uid"), std::to_string(getuid()));
    EXPECT_EQ(At(record, "/file_system/gid"), std::to_string(getgid()));
    EXPECT_EQ(At(record, "/file_system/modified/utc"), "\"2023-11-14T22:13:20.9876543Z\"");
    EXPECT_EQ(FileTimeAt(record, "/file_system/modified"), FileTimeText(times[1]));
    EXPECT_EQ(FileTimeAt(record, "/file_system/accessed"), FileTimeText(times[0]));
    EXPECT_EQ(FileTimeAt(record, "/file_system/changed"), FileTimeText(status.st_ctim));
    const std::string born = At(record, "/file_system/born");
    EXPECT_TRUE(born == "null" || born.starts_with("{\"utc\":\"")) << born;
    EXPECT_EQ(status.st_atim.tv_sec, times[0].tv_sec) << "the walk changed the access time";
    EXPECT_EQ(status.st_atim.tv_nsec, times[0].tv_nsec);
}

// A named file that is no regular file is reported by its status, unopened; a
// name that reaches nothing has no status.
TEST(InspectFileSystem, IsNullWithoutAFile)
{
    testsupport::TempDir dir;
    mkfifo((dir / "fifo").c_str(), 0600);
    const Inspection inspection = Inspect({(dir / "fifo").string(), (dir / "absent.lnk").string()});
    ASSERT_EQ(inspection.lines.size(), 2u);
    EXPECT_EQ(At(inspection.lines[0], "/file_system/mode"), "\"0600\"");
    EXPECT_EQ(At(inspection.lines[0], "/error/result"), "\"0x80070032\"");
    EXPECT_EQ(At(inspection.lines[1], "/file_system"), "null");
}

}  // namespace
