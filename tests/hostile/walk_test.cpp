// Inspect's walk over hostile trees: it never blocks, never leaves the tree,
// reaches every depth, and never lets one entry cost the others their records.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <cstring>
#include <functional>

#include "linkbuild.h"
#include "stalledrun.h"
#include "testsupport.h"

using namespace testsupport;
using linkbuild::operator+;

namespace {

Bytes SmallLink() { return linkbuild::Header(0) + linkbuild::TerminalBlock(); }

// A link of `size` bytes: its terminal block, then zeros after it.
Bytes LargeLink(std::size_t size)
{
    Bytes link = SmallLink();
    link.resize(size, 0);
    return link;
}

struct Outcome {
    int exitCode;  // or -signal
    std::vector<std::string> lines;
    long peakKiB;  // the largest resident size of the program (and the shell that starts it)
};

// Runs `Inspect args` with standard output in a file, under `prefix` (such as
// prlimit), with standard input as the shell words `input` give it (a
// redirection, or a command and a pipe); a run that hangs is ended after 30
// seconds.
Outcome RunInspect(const std::vector<std::string>& args, const std::vector<std::string>& prefix = {},
                   const std::string& input = "</dev/null")
{
    TempDir output;
    std::vector<std::string> argv{"/bin/sh", "-c", input + " \"$@\" >'" + (output / "out").string() + "'", "sh",
                                  "/usr/bin/timeout", "30"};
    argv.insert(argv.end(), prefix.begin(), prefix.end());
    argv.push_back(TrellickBinary());
    argv.push_back("Inspect");
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = Start(argv);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status), testsupport::LinesOf(ReadText(output / "out")),
            usage.ru_maxrss};
}

std::string Member(const std::string& record, const char* key)
{
    rapidjson::Document document;
    document.Parse(record.c_str());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember(key))
        return "<absent>";
    const rapidjson::Value& value = document[key];
    if (value.IsString())
        return value.GetString();
    return value.IsNull() ? "null" : "<object>";
}

std::string ErrorResult(const std::string& record)
{
    rapidjson::Document document;
    document.Parse(record.c_str());
    if (document.HasParseError() || !document["error"].IsObject())
        return "null";
    return document["error"]["result"].GetString();
}

// Makes `depth` nested folders named `name` below `folder` through
// descriptors (the path grows past what the system takes whole), with a link
// in every hundredth and in the deepest; gives how many links.
int MakeDeepTree(int folder, const std::string& name, int depth)
{
    int links = 0;
    int current = dup(folder);
    for (int level = 1; level <= depth; ++level) {
        mkdirat(current, name.c_str(), 0755);
        const int next = openat(current, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(current);
        current = next;
        if (level % 100 == 0 || level == depth) {
            const Bytes link = SmallLink();
            const int file = openat(current, "deep.lnk", O_WRONLY | O_CREAT, 0644);
            EXPECT_EQ(write(file, link.data(), link.size()), static_cast<ssize_t>(link.size()));
            close(file);
            ++links;
        }
    }
    close(current);
    return links;
}

// Removes what is below the folder open as `folder`, through descriptors, and closes it.
void RemoveBelow(int folder)
{
    DIR* listing = fdopendir(folder);
    std::vector<std::pair<std::string, bool>> entries;
    while (const dirent* entry = readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.push_back({entry->d_name, entry->d_type == DT_DIR});
    for (const auto& [name, isFolder] : entries) {
        if (isFolder) {
            RemoveBelow(openat(dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
            unlinkat(dirfd(listing), name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(dirfd(listing), name.c_str(), 0);
        }
    }
    closedir(listing);
}

// A unix socket bound at `path`, left in place when the test's process ends it.
void MakeSocket(const fs::path& path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(socket);
}

// A strace run of `Inspect --jobs 1 root` (under `prefix`, such as prlimit)
// that stalls at its `opens`th openat in the folder `watched` (the root by
// default, whose own open is the first), runs `meanwhile`, and gives the records.
Outcome RunStalledInspect(const fs::path& root, int opens, const std::function<void()>& meanwhile,
                          const fs::path& watched = {}, const std::vector<std::string>& prefix = {})
{
    TempDir work;
    std::vector<std::string> strace{"-P", (watched.empty() ? root : watched).string(), "-e", "trace=openat", "-e",
                                    "inject=openat:delay_enter=1500000:when=" + std::to_string(opens)};
    // The program that strace starts is the prefix's, which starts trellick in its place.
    strace.insert(strace.end(), prefix.begin(), prefix.end());
    const StalledRun run = RunStalled(strace, {"Inspect", "--jobs", "1", root.string()}, work / "strace.log",
                                      "openat(", opens, meanwhile, work / "out");
    return {run.exitCode, testsupport::LinesOf(ReadText(work / "out")), run.peakKiB};
}

bool MemoryMeasurable() { return !SanitizerBuild() && !UnderEmulator(); }

struct HostileEntry {
    std::string name;
    // Builds the entry in `root` (beside a.lnk and z.lnk), runs, and gives
    // the outcome, or a reason to skip.
    std::function<Outcome(const fs::path& root, std::string& skip)> run;
    std::vector<std::string> paths;  // the records' paths, relative to root's parent
    std::vector<std::string> errors;  // each record's error result, or "null"
    int exitCode;
    long peakKiB = 0;  // when measured, at most this
};
void PrintTo(const HostileEntry& entry, std::ostream* os) { *os << entry.name; }

const std::vector<HostileEntry> HostileEntries = {
    {"NamedFifo",
     [](const fs::path& root, std::string&) {
         mkfifo((root / "fifo").c_str(), 0644);
         return RunInspect({(root / "a.lnk").string(), (root / "fifo").string(), (root / "z.lnk").string()});
     },
     {"root/a.lnk", "root/fifo", "root/z.lnk"},
     {"null", "0x80070032", "null"},
     1},
    {"NamedSocketAndDevice",
     [](const fs::path& root, std::string&) {
         MakeSocket(root / "socket");
         return RunInspect({(root / "socket").string(), "/dev/zero", (root / "z.lnk").string()});
     },
     {"root/socket", "/dev/zero", "root/z.lnk"},
     {"0x80070032", "0x80070032", "null"},
     1},
    {"FifoAndSocketInAFolder",
     [](const fs::path& root, std::string&) {
         mkfifo((root / "m.fifo").c_str(), 0644);
         MakeSocket(root / "n.socket");
         fs::create_symlink("m.fifo", root / "o.link-to-fifo");
         return RunInspect({root.string()});
     },
     {"root/a.lnk", "root/z.lnk"},
     {"null", "null"},
     0},
    {"ListedFileSwappedForAFifo",
     [](const fs::path& root, std::string& skip) {
         if (!fs::exists(StraceProgram) || UnderEmulator())
             return skip = "strace cannot watch the program here", Outcome{};
         WriteBytes(root / "m.lnk", SmallLink());
         // The third open in the tree: the root, a.lnk, then m.lnk.
         return RunStalledInspect(root, 3, [&] {
             fs::remove(root / "m.lnk");
             mkfifo((root / "m.lnk").c_str(), 0644);
         });
     },
     {"root/a.lnk", "root/z.lnk"},
     {"null", "null"},
     0},
    {"FolderSwappedForASymbolicLink",
     [](const fs::path& root, std::string& skip) {
         if (!fs::exists(StraceProgram) || UnderEmulator())
             return skip = "strace cannot watch the program here", Outcome{};
         fs::create_directory(root / "m");
         WriteBytes(root / "m" / "inside.lnk", SmallLink());
         const fs::path outside = root.parent_path() / "outside";
         fs::create_directory(outside);
         WriteBytes(outside / "secret.lnk", SmallLink());
         return RunStalledInspect(root, 3, [&] {
             fs::rename(root / "m", root.parent_path() / "m.moved");
             fs::create_directory_symlink(outside, root / "m");
         });
     },
     {"root/a.lnk", "root/z.lnk"},
     {"null", "null"},
     0},
    {"FileThatVanishes",
     [](const fs::path& root, std::string& skip) {
         if (!fs::exists(StraceProgram) || UnderEmulator())
             return skip = "strace cannot watch the program here", Outcome{};
         WriteBytes(root / "m.txt", {'t', 'e', 'x', 't'});
         return RunStalledInspect(root, 3, [&] { fs::remove(root / "m.txt"); });
     },
     {"root/a.lnk", "root/z.lnk"},
     {"null", "null"},
     0},
    {"TreeDeeperThanPathMax",
     [](const fs::path& root, std::string&) {
         const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY);
         EXPECT_EQ(MakeDeepTree(folder, "m-deeper", 500), 5);  // 4,500 bytes of path
         close(folder);
         Outcome outcome = RunInspect({root.string()});
         RemoveBelow(open((root / "m-deeper").c_str(), O_RDONLY | O_DIRECTORY));
         return outcome;
     },
     {"root/a.lnk", "root/m-deeper/", "root/m-deeper/", "root/m-deeper/", "root/m-deeper/", "root/m-deeper/",
      "root/z.lnk"},
     {"null", "null", "null", "null", "null", "null", "null"},
     0},
    {"TreeDeeperThanTheDescriptors",
     [](const fs::path& root, std::string&) {
         const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY);
         EXPECT_EQ(MakeDeepTree(folder, "m", 300), 3);
         close(folder);
         // Room for some 30 folders besides the descriptors of the files in flight.
         return RunInspect({"--jobs", "2", root.string()}, {"/usr/bin/prlimit", "--nofile=64:64"});
     },
     {"root/a.lnk", "root/m/", "root/m/", "root/m/", "root/z.lnk"},
     {"null", "null", "null", "null", "null"},
     0},
    {"TreeMovedWhileTheWalkIsDeepInIt",
     [](const fs::path& root, std::string& skip) {
         if (!fs::exists(StraceProgram) || UnderEmulator())
             return skip = "strace cannot watch the program here", Outcome{};
         const int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY);
         EXPECT_EQ(MakeDeepTree(folder, "m", 100), 1);
         close(folder);
         fs::path deepest = root;
         for (int level = 0; level < 100; ++level)
             deepest /= "m";
         // Out of the tree, where the walk would come up if it climbed blindly:
         // three levels above the moved folder, a z.lnk of its own.
         const fs::path outside = root.parent_path() / "outside";
         fs::create_directories(outside / "x" / "y");
         WriteBytes(outside / "z.lnk", SmallLink());
         // With few descriptors the shallowest folders are given up on the way
         // down; the walk stalls at the open of the deepest link.
         return RunStalledInspect(
             root, 1, [&] { fs::rename(root / "m" / "m" / "m", outside / "x" / "y" / "m"); }, deepest,
             {"/usr/bin/prlimit", "--nofile=48:48"});
     },
     {"root/a.lnk", "root/m/", "root/m/m/"},
     {"null", "null", "0x80070003"},
     1},
    {"BindMountOfAnAncestor",
     [](const fs::path& root, std::string& skip) {
         if (geteuid() != 0)
             return skip = "binding a folder takes root", Outcome{};
         fs::create_directories(root / "m" / "n");
         if (mount(root.c_str(), (root / "m" / "n").c_str(), nullptr, MS_BIND, nullptr) != 0)
             return skip = std::string("this system refuses bind mounts: ") + std::strerror(errno), Outcome{};
         Outcome outcome = RunInspect({root.string()});
         umount2((root / "m" / "n").c_str(), MNT_DETACH);
         return outcome;
     },
     {"root/a.lnk", "root/z.lnk"},
     {"null", "null"},
     0},
    {"FolderOf200000Names",
     [](const fs::path& root, std::string&) {
         const fs::path many = root / "m";
         fs::create_directory(many);
         const int folder = open(many.c_str(), O_RDONLY | O_DIRECTORY);
         for (int i = 0; i < 200000; ++i) {
             const std::string name = "a-name-of-thirty-bytes-" + std::to_string(1000000 + i);
             close(openat(folder, name.c_str(), O_WRONLY | O_CREAT, 0644));
         }
         close(folder);
         return RunInspect({root.string()});
     },
     {"root/a.lnk", "root/z.lnk"},
     {"null", "null"},
     0,
     // 200,000 names of 30 bytes and their entries, and 16 MiB.
     16 * 1024 + 200000 * 80 / 1024},
    {"AllocationFailureInTheMiddle",
     [](const fs::path& root, std::string& skip) {
         if (!MemoryMeasurable())
             return skip = "the sanitizers or an emulator reserve more address space than the limit", Outcome{};
         WriteBytes(root / "m.lnk", LargeLink(48 * 1024 * 1024));
         // Room for the program and small files, not for 48 MiB; the threads'
         // stacks do not fit either, so fewer of them are started.
         return RunInspect({"--jobs", "8", (root / "a.lnk").string(), (root / "m.lnk").string(),
                            (root / "z.lnk").string()},
                           {"/usr/bin/prlimit", "--as=" + std::to_string(40 * 1024 * 1024)});
     },
     {"root/a.lnk", "root/m.lnk", "root/z.lnk"},
     {"null", "0x8007000E", "null"},
     1},
    {"ThreadsThatMemoryHasNoRoomFor",
     [](const fs::path& root, std::string& skip) {
         if (!MemoryMeasurable())
             return skip = "the sanitizers or an emulator reserve more address space than the limit", Outcome{};
         fs::create_directory(root / "m");
         for (const char* name : {"1.lnk", "2.lnk", "3.lnk"})
             WriteBytes(root / "m" / name, SmallLink());
         WriteBytes(root / "m" / "4-large.lnk", LargeLink(4 * 1024 * 1024));
         // Eight threads' stacks do not fit; those started must leave the files room.
         return RunInspect({"--jobs", "8", root.string()},
                           {"/usr/bin/prlimit", "--as=" + std::to_string(20 * 1024 * 1024)});
     },
     {"root/a.lnk", "root/m/1.lnk", "root/m/2.lnk", "root/m/3.lnk", "root/m/4-large.lnk", "root/z.lnk"},
     {"null", "null", "null", "null", "null", "null"},
     0},
    {"StandardInputOf40MiB",
     [](const fs::path& root, std::string&) {
         return RunInspect({"-", (root / "z.lnk").string()}, {},
                           "head -c " + std::to_string(40 * 1024 * 1024) + " /dev/zero |");
     },
     {"-", "root/z.lnk"},
     {"0x8007000B", "null"},
     1,
     // Held once, not twice, and 16 MiB.
     40 * 1024 + 16 * 1024},
};

class HostileWalkTest : public testing::TestWithParam<HostileEntry> {};

TEST_P(HostileWalkTest, EveryOtherFileKeepsItsRecord)
{
    const HostileEntry& entry = GetParam();
    TempDir dir;
    const fs::path root = dir / "root";
    fs::create_directory(root);
    WriteBytes(root / "a.lnk", SmallLink());
    WriteBytes(root / "z.lnk", SmallLink());
    std::string skip;
    const Outcome outcome = entry.run(root, skip);
    if (!skip.empty())
        GTEST_SKIP() << "skipped: " << skip;
    EXPECT_EQ(outcome.exitCode, entry.exitCode);
    ASSERT_EQ(outcome.lines.size(), entry.paths.size());
    const std::string base = dir.path().string() + "/";
    for (std::size_t i = 0; i < outcome.lines.size(); ++i) {
        SCOPED_TRACE(outcome.lines[i].substr(0, 200));
        const std::string path = Member(outcome.lines[i], "path");
        const std::string expected = entry.paths[i].starts_with("root") ? base + entry.paths[i] : entry.paths[i];
        EXPECT_TRUE(expected.ends_with('/') ? path.starts_with(expected) : path == expected) << path;
        EXPECT_EQ(ErrorResult(outcome.lines[i]), entry.errors[i]);
    }
    if (entry.peakKiB && MemoryMeasurable()) {
        EXPECT_LE(outcome.peakKiB, entry.peakKiB);
    }
}

INSTANTIATE_TEST_SUITE_P(Inspect, HostileWalkTest, testing::ValuesIn(HostileEntries), CaseName());

// The deep tree's deepest path is past PATH_MAX and still exact.
TEST(HostileWalk, TheDeepestPathIsWhole)
{
    TempDir dir;
    const int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    MakeDeepTree(folder, "m-deeper", 500);
    close(folder);
    const Outcome outcome = RunInspect({dir.path().string()});
    ASSERT_EQ(outcome.lines.size(), 5u);
    std::string expected = dir.path().string();
    for (int level = 0; level < 500; ++level)
        expected += "/m-deeper";
    EXPECT_EQ(Member(outcome.lines.back(), "path"), expected + "/deep.lnk");
    EXPECT_GT(expected.size(), static_cast<std::size_t>(PATH_MAX));
    RemoveBelow(open((dir / "m-deeper").c_str(), O_RDONLY | O_DIRECTORY));
}

// A named FIFO or device is reported from its status alone, and one that a
// folder's symbolic link leads to is passed over unopened: opening one may
// wait for a writer, or act on the device (a watchdog, a tape).
TEST(HostileWalk, AFifoOrDeviceIsNeverOpened)
{
    REQUIRE_STRACE();
    TempDir dir;
    mkfifo((dir / "fifo").c_str(), 0644);
    fs::create_directory(dir / "tree");
    fs::create_symlink("/dev/zero", dir / "tree" / "device-link");
    fs::create_symlink("../fifo", dir / "tree" / "fifo-link");
    const RunResult run = testsupport::Run(
        TracedTrellick({"-f", "-o", (dir / "strace.log").string(), "-e", "trace=open,openat"},
                       {"Inspect", (dir / "fifo").string(), "/dev/zero", (dir / "tree").string()}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2);
    const std::string log = ReadText(dir / "strace.log");
    for (const char* name : {"fifo\"", "/dev/zero", "device-link", "fifo-link"})
        EXPECT_EQ(log.find(name), std::string::npos) << name << " was opened:\n" << log;
}

}  // namespace
