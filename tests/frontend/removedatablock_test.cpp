// The RemoveDatablock verb on links with many blocks: which words remove which
// blocks, when the file is written, and the error line for every failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "errorline.h"
#include "linkaccess.h"
#include "linkbytes.h"
#include "platform/ole32.h"
#include "testsupport.h"

namespace {

using frontendtest::Bytes;
using testsupport::ErrorLine;
using frontendtest::WithoutBlocks;
using testsupport::CallWmain;
using testsupport::ReadBytes;
using testsupport::RunTrellick;
using testsupport::TempDir;
namespace fs = std::filesystem;

// Runs the RemoveDatablock verb through CallWmain and through the real binary, and checks the
// result, the printed text and the file on disk together. The fixture records the link's bytes,
// time and inode before each test. Failing commands are held against that record, while successful
// ones must leave the recorded bytes minus the named blocks. Failures come from bad words, another
// writer, a cut file, paths that can't be opened, permissions and a file-size limit.
constexpr int InvalidArgument = static_cast<int>(0x80070057u);
// Sets the failure bit and facility 7 above the code, so 32 becomes 0x80070020.
constexpr int FromWin32(DWORD code) { return HRESULT_FROM_WIN32(code); }

// A file replaced by a new one of the same name has another inode, even when its bytes and time
// are equal. This reveals a replacement that the other two checks could miss.
ino_t InodeOf(const fs::path& file)
{
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
    return info.st_ino;
}

std::size_t EntriesIn(const fs::path& folder)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A copy of a link with six blocks, dated in the past so that any rewrite shows.
class RemoveDatablockVerb : public testing::Test {
protected:
    void SetUp() override
    {
        link = frontendtest::WriteRichLink(dir);
        fs::last_write_time(link, fs::file_time_type::clock::now() - std::chrono::hours(48));
        before = ReadBytes(link);
        // The time is read back instead of reusing the computed one, since the file system may
        // store it more coarsely.
        beforeTime = fs::last_write_time(link);
        beforeInode = InodeOf(link);
    }

    // Puts the verb and the link's path before the given words. An empty list therefore gives a
    // command with a file but no block names.
    testsupport::CallResult Remove(std::vector<std::string> names)
    {
        names.insert(names.begin(), {"RemoveDatablock", link.string()});
        return CallWmain(names);
    }

    void ExpectUntouched()
    {
        EXPECT_EQ(ReadBytes(link), before);
        EXPECT_EQ(fs::last_write_time(link), beforeTime);
        EXPECT_EQ(InodeOf(link), beforeInode);
        // The link is alone in its folder, so a second entry would be something the command
        // created and didn't remove.
        EXPECT_EQ(EntriesIn(dir.path()), 1u) << "a failed command left a file behind";
    }

    TempDir dir;
    fs::path link;
    Bytes before;
    fs::file_time_type beforeTime;
    ino_t beforeInode = 0;
};

TEST_F(RemoveDatablockVerb, NoBlockNameRefusesWithoutWriting)
{
    const auto call = Remove({});
    EXPECT_EQ(call.result, InvalidArgument);
    EXPECT_EQ(call.out, ErrorLine(InvalidArgument));
    ExpectUntouched();
}

// A word that is neither a name nor a number ends the command; earlier removals are lost.
class WordMappingToZero : public RemoveDatablockVerb,
                          public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(WordMappingToZero, LeavesTheFileByteForByte)
{
    const auto call = Remove(GetParam());
    EXPECT_EQ(call.result, InvalidArgument);
    EXPECT_EQ(call.out, ErrorLine(InvalidArgument));
    ExpectUntouched();
}

// Valid names come before the bad word in several rows, so a command that saved after each removal
// would fail here. A zero is refused like an unknown word, and so are an empty word and a name
// with a trailing space.
INSTANTIATE_TEST_SUITE_P(FrontEnd, WordMappingToZero,
                         testing::Values(std::vector<std::string>{"SZ_LINK", "bogus"},
                                         std::vector<std::string>{"bogus"}, std::vector<std::string>{"0"},
                                         std::vector<std::string>{"sz_icon", "TRACKER", "IDLIST"},
                                         std::vector<std::string>{"SZ_LINK", ""},
                                         std::vector<std::string>{"SZ_LINK ", "TRACKER"}));

struct RemovalCase {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::uint32_t> removed;
};

std::ostream& operator<<(std::ostream& out, const RemovalCase& c) { return out << c.name; }

class Removals : public RemoveDatablockVerb, public testing::WithParamInterface<RemovalCase> {};

TEST_P(Removals, DropExactlyTheNamedBlocksAndSave)
{
    const auto call = Remove(GetParam().words);
    EXPECT_EQ(call.result, 0);
    EXPECT_EQ(call.out, "");
    // The expected file is cut from the original bytes, so this also shows that the remaining
    // blocks keep their order and content.
    EXPECT_EQ(ReadBytes(link), WithoutBlocks(before, GetParam().removed));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// Names match in any letter case, and numbers may be hexadecimal, decimal or octal: 2684354563 and
// 024000000003 are both 0xA0000003. The last two rows put a missing block before and after a real
// one, and either order must succeed and save.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, Removals,
    testing::Values(RemovalCase{"NameAndNumberMixed", {"sz_icon", "0xA0000001"}, {0xA0000007, 0xA0000001}},
                    RemovalCase{"OneName", {"Tracker"}, {0xA0000003}},
                    RemovalCase{"Decimal", {"2684354563"}, {0xA0000003}},
                    RemovalCase{"Octal", {"024000000003"}, {0xA0000003}},
                    RemovalCase{"ThreeNames", {"propertystorage", "KnownFolder", "SPECIALFOLDER"},
                                {0xA0000009, 0xA000000B, 0xA0000005}},
                    RemovalCase{"BlockTheLinkLacksIsSavedUnchanged", {"VISTAPIDL"}, {}},
                    RemovalCase{"SameBlockTwice", {"TRACKER", "TRACKER"}, {0xA0000003}},
                    // Only the last removal's result counts; a block the link lacks gives S_FALSE.
                    RemovalCase{"EarlierMissLastRemoval", {"VISTAPIDL", "TRACKER"}, {0xA0000003}},
                    RemovalCase{"EarlierRemovalLastMiss", {"TRACKER", "0xA0000099"}, {0xA0000003}}),
    testing::PrintToStringParamName());

TEST_F(RemoveDatablockVerb, SucceedsThroughTheBinaryWithNoOutput)
{
    const auto run = RunTrellick({"RemoveDatablock", link.string(), "sz_icon", "0xA0000001"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ReadBytes(link), WithoutBlocks(before, {0xA0000007, 0xA0000001}));
}

TEST_F(RemoveDatablockVerb, AnotherWriterMakesItFailWithTheSharingViolation)
{
    // The test calls Open in its own process here, so it needs OLE started itself. The writer's
    // stream must stay open until the binary has finished, or there would be no conflict.
    ASSERT_GE(OleInitialize(nullptr), 0);
    IStream* writer = nullptr;
    const std::u16string path = testsupport::U16(link.string());
    ASSERT_EQ(Open(path.c_str(), &writer, nullptr, STGM_READWRITE), S_OK);
    const auto run = RunTrellick({"RemoveDatablock", link.string(), "TRACKER"});
    writer->Release();
    OleUninitialize();
    EXPECT_EQ(run.out, ErrorLine(FromWin32(ERROR_SHARING_VIOLATION)));
    // The process status keeps only the low eight bits of the result: 0x80070020 ends in 0x20,
    // which is 32.
    EXPECT_EQ(run.exitCode, 32);
    ExpectUntouched();
}

TEST_F(RemoveDatablockVerb, NotALinkIsRefusedAndLeftAsItWas)
{
    Bytes text(before.begin(), before.begin() + 40);  // cut inside the header
    testsupport::WriteBytes(link, text);
    before = text;
    beforeTime = fs::last_write_time(link);
    const auto call = Remove({"TRACKER"});
    // The exact failure code is left open, but it must be negative and the printed line must name
    // the same one.
    EXPECT_LT(call.result, 0);
    EXPECT_EQ(call.out, ErrorLine(call.result));
    EXPECT_EQ(ReadBytes(link), text);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// Files that cannot be opened: the error line names the open's failure.
struct OpenFailure {
    const char* name;
    // Sets up the obstacle inside the test's empty folder and returns the path to give to the
    // command.
    std::function<fs::path(const TempDir&)> prepare;
    DWORD win32Code;
    DWORD alsoAccepted = 0;  // a second code the platform may give for the same case
};

std::ostream& operator<<(std::ostream& out, const OpenFailure& c) { return out << c.name; }

class FilesThatCannotBeOpened : public testing::TestWithParam<OpenFailure> {};

TEST_P(FilesThatCannotBeOpened, ReportTheOpenFailure)
{
    TempDir dir;
    const fs::path path = GetParam().prepare(dir);
    const auto call = CallWmain({"RemoveDatablock", path.string(), "TRACKER"});
    // The second code is taken only if the first run gave it. The later runs must then agree with
    // that choice, so the platform can't answer differently from run to run.
    const bool other = GetParam().alsoAccepted && call.result == FromWin32(GetParam().alsoAccepted);
    const int expected = FromWin32(other ? GetParam().alsoAccepted : GetParam().win32Code);
    EXPECT_EQ(call.result, expected);
    EXPECT_EQ(call.out, ErrorLine(expected));
    const auto run = RunTrellick({"RemoveDatablock", path.string(), "TRACKER"});
    EXPECT_EQ(run.exitCode, ExitStatus(expected));
    // The file is opened before the names are counted.
    const auto withoutNames = CallWmain({"RemoveDatablock", path.string()});
    // If the names were counted first, this command would end with the invalid argument error
    // instead of the open's failure.
    EXPECT_EQ(withoutNames.result, expected);
    EXPECT_EQ(withoutNames.out, ErrorLine(expected));
}

INSTANTIATE_TEST_SUITE_P(
    FrontEnd, FilesThatCannotBeOpened,
    testing::Values(OpenFailure{"Missing", [](const TempDir& d) { return d / "missing.lnk"; }, ERROR_FILE_NOT_FOUND},
                    OpenFailure{"MissingFolder", [](const TempDir& d) { return d / "nowhere" / "x.lnk"; },
                                ERROR_PATH_NOT_FOUND, ERROR_FILE_NOT_FOUND},
                    OpenFailure{"ParentIsAFile",
                                [](const TempDir& d) {
                                    testsupport::WriteBytes(d / "plain", {1, 2, 3});
                                    return d / "plain" / "x.lnk";
                                },
                                ERROR_PATH_NOT_FOUND},
                    OpenFailure{"Directory",
                                [](const TempDir& d) {
                                    fs::create_directory(d / "folder.lnk");
                                    return d / "folder.lnk";
                                },
                                ERROR_ACCESS_DENIED}),
    testing::PrintToStringParamName());

// Permissions bind only an unprivileged user: as root, the binary runs as
// "nobody" on a folder handed over to it.
testsupport::RunResult RunUnprivileged(const TempDir& dir, const std::vector<std::string>& args)
{
    if (geteuid() != 0)
        return RunTrellick(args);
    constexpr uid_t Nobody = 65534;
    EXPECT_EQ(chown(dir.path().c_str(), Nobody, Nobody), 0);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(chown(entry.path().c_str(), Nobody, Nobody), 0);
    return testsupport::Run(testsupport::TrellickAsNobody(args));
}

struct PermissionCase {
    const char* name;
    fs::perms fileMode;
    fs::perms folderMode;
};

std::ostream& operator<<(std::ostream& out, const PermissionCase& c) { return out << c.name; }

class Permissions : public RemoveDatablockVerb, public testing::WithParamInterface<PermissionCase> {};

TEST_P(Permissions, DenyAccessAndLeaveTheOldFile)
{
    if (geteuid() == 0 && !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "skipped: running as root without setpriv to drop the privilege";
    fs::permissions(link, GetParam().fileMode);
    fs::permissions(dir.path(), GetParam().folderMode);
    const auto run = RunUnprivileged(dir, {"RemoveDatablock", link.string(), "TRACKER"});
    // The permissions are restored before any check, because the checks must read the file and the
    // temporary folder must be removable. Changing modes doesn't alter the modification time, so
    // the recorded time still holds.
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::permissions(link, fs::perms::owner_read | fs::perms::owner_write);
    const int expected = FromWin32(ERROR_ACCESS_DENIED);
    EXPECT_EQ(run.out, ErrorLine(expected));
    EXPECT_EQ(run.exitCode, ExitStatus(expected));
    ExpectUntouched();
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, Permissions,
                         testing::Values(PermissionCase{"UnreadableFile", fs::perms::none, fs::perms::owner_all},
                                         PermissionCase{"ReadOnlyFile", fs::perms::owner_read, fs::perms::owner_all}),
                         testing::PrintToStringParamName());

// A file-size limit below the link's size makes the save's write fail for every
// user, root included, after the open has read the file.
TEST_F(RemoveDatablockVerb, FailingSaveLeavesTheOldFile)
{
    // Shells count the limit below in blocks of 512 or 1024 bytes, so a link over 1024 bytes
    // exceeds one block either way.
    ASSERT_GT(before.size(), 1024u);
    // Exceeding the limit normally kills the process with a signal. Ignoring that signal carries
    // over through exec, so the write fails with an error that the program can report. The paths
    // go in as arguments, so they need no quoting inside the command text.
    const std::string command = "trap '' XFSZ; ulimit -f 1; exec \"$0\" RemoveDatablock \"$1\" TRACKER";
    const auto run = testsupport::Run({"/bin/sh", "-c", command, testsupport::TrellickBinary(), link.string()});
    const int expected = FromWin32(ERROR_FILE_TOO_LARGE);
    EXPECT_EQ(run.out, ErrorLine(expected));
    EXPECT_EQ(run.exitCode, ExitStatus(expected));
    ExpectUntouched();
}

}  // namespace
