/*
 * Gives the tests their shared tools: scratch folders, whole-file reading and writing, UTF-8 and
 * UTF-16 conversion, child processes, and little-endian byte building. Commands are built as
 * vectors of words, which Run executes while collecting both outputs and Start launches without
 * waiting. The program can also be called inside the test process, with descriptor 1 pointed at a
 * temporary file for the duration of the call. Paths of the binaries, corpus and fixtures come
 * from macros set by the build.
 */
#include "testsupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "msvcrt/standardoutput.h"
#include "platform/msvcrt.h"

// The program's own entry point, declared here so that CallWmain can call it directly without
// starting a process.
int wmain(int argc, WCHAR** argv);

namespace testsupport {

TempDir::TempDir()
{
    // mkdtemp replaces the six X in place, so the pattern has to be a writable string; afterwards
    // it holds the real path.
    std::string pattern = (fs::temp_directory_path() / "trellick-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // Errors are collected here because an exception leaving a destructor would end the whole test
    // program. In the loop, an entry gets its permissions back before the iterator advances, and
    // advancing is what opens a subfolder, so a locked folder is readable by the time it is
    // entered.
    std::error_code ignored;
    // Restore permissions that a test took away, so that the folder can go.
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

Bytes ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    // A chunk at a time: byte by byte, a link of 50 MB takes seconds in the
    // sanitizer build, whose test code is not optimised.
    Bytes bytes;
    char chunk[1 << 16];
    // The last read usually comes up short and fails, yet gcount still tells how much arrived. A
    // file of 70000 bytes gives 65536, then 4464 from a failed read, then 0, which ends the loop.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    return bytes;
}

void WriteBytes(const fs::path& file, const Bytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

std::string ReadText(const fs::path& file)
{
    Bytes bytes = ReadBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    // A final line break does not produce an extra empty line: "a\nb\n" gives two lines.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Expects well-formed UTF-8: the lead byte alone decides the length, and nothing is validated. For
// C3 A9, C3 >> 5 is 6, so two bytes are taken: 3 << 6 | 0x29 gives U+00E9.
std::u16string U16(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            len = 3;
        } else {
            cp = c & 0x07;
            len = 4;
        }
        // The bound on i + k keeps a sequence cut off at the end of the text from reading past it.
        for (size_t k = 1; k < len && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            // Beyond 16 bits a surrogate pair is needed. U+1F600 less 0x10000 is 0xF600; its upper
            // bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string U8(const std::u16string& utf16)
{
    std::string out;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // Two units are joined only when a high surrogate is directly followed by a low one. A
        // lone surrogate falls through to the three-byte form, D800 becoming ED A0 80, which U16
        // turns back into D800.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

// Does a single read. At end of file or on an error the sink stays as it was, and Run takes that
// unchanged size as the sign to close the pipe.
void DrainInto(int fd, std::string& sink)
{
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        sink.append(buffer, static_cast<size_t>(n));
}

// The argument vector of execv, pointing into `argv`; made before the fork.
std::vector<char*> ExecArguments(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    // The pointers refer to the caller's strings, which must outlive the vector. The cast only
    // satisfies execv's signature; execv does not change the text.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

}  // namespace

RunResult Run(const std::vector<std::string>& argv)
{
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<char*> args = ExecArguments(argv);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        execv(args[0], args.data());
        // Reached only when execv failed. _exit skips exit handlers and stdio flushing, which
        // would otherwise print the test program's copied buffers a second time.
        _exit(127);
    }
    // While the parent kept a write end open, its reads would never see the end of the output, and
    // the loop below would not finish.
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult result{0, {}, {}};
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    // Both pipes are served in turn, because a child blocked on one full pipe would never finish
    // if the parent were waiting on the other.
    while (open > 0) {
        if (poll(fds, 2, -1) < 0)
            break;
        for (auto& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            size_t before = (&p == &fds[0] ? result.out : result.err).size();
            DrainInto(p.fd, &p == &fds[0] ? result.out : result.err);
            if ((&p == &fds[0] ? result.out : result.err).size() == before) {
                close(p.fd);
                // poll ignores a negative descriptor, so a finished pipe stays in the array
                // without waking the loop again.
                p.fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 11 gives -11, which cannot be confused with an exit status, as
    // those run from 0 to 255.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return result;
}

pid_t Start(const std::vector<std::string>& argv)
{
    std::vector<char*> args = ExecArguments(argv);
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Opened for reading and writing, since this one descriptor serves as input and as both
        // outputs.
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

std::string TrellickBinary() { return TRELLICK_BINARY; }

std::vector<std::string> TrellickAsNobody(const std::vector<std::string>& args)
{
    // Supplementary groups are cleared too; otherwise the process would keep root's groups and the
    // access they grant.
    std::vector<std::string> argv{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                  TrellickBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> TargetCommand(const std::string& program)
{
    std::vector<std::string> command;
    // The macro is split at white space into the emulator and its options. With no words in it,
    // the command is the program alone, which is how UnderEmulator tells the two cases apart.
    std::istringstream emulator(TRELLICK_EMULATOR);
    for (std::string word; emulator >> word;)
        command.push_back(word);
    command.push_back(program);
    return command;
}

bool UnderEmulator() { return TargetCommand("").size() > 1; }
std::string MervaneLibrary() { return MERVANE_LIBRARY; }

RunResult RunTrellick(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{TrellickBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
}

std::vector<std::string> TracedTrellick(const std::vector<std::string>& strace, const std::vector<std::string>& args)
{
    // The caller's options must come before the binary, because strace takes the first word that
    // is not an option as the command and leaves the rest to it.
    std::vector<std::string> argv{StraceProgram, "-E", "LSAN_OPTIONS=detect_leaks=0"};
    argv.insert(argv.end(), strace.begin(), strace.end());
    argv.push_back(TrellickBinary());
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::string CaptureStdout(const std::function<void()>& body)
{
    // Both the program's buffer and stdio's are emptied first, so that earlier output goes to the
    // real standard output and not into the capture.
    FlushStandardOutput();
    std::fflush(stdout);
    char name[] = "/tmp/trellick-capture-XXXXXX";
    int fd = mkstemp(name);
    // The file lives on through its descriptor and vanishes when that is closed, so nothing is
    // left behind even if the test crashes.
    unlink(name);
    int saved = dup(1);
    dup2(fd, 1);
    body();
    // Text still buffered has to be flushed while descriptor 1 points at the file; after the
    // switch back it would miss the capture.
    FlushStandardOutput();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string out;
    // Descriptor 1 shared its offset with fd, which therefore stands at the end of what was
    // written.
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<size_t>(n));
    close(fd);
    return out;
}

CallResult CallWmain(const std::vector<std::string>& args)
{
    std::vector<std::u16string> words{u"trellick"};
    for (const auto& a : args)
        words.push_back(U16(a));
    // Pointers are taken only once all words are in place: growing the vector moves the strings,
    // and short ones keep their characters inside the object.
    std::vector<WCHAR*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    // The closing null is not counted in argc, which comes from words.
    argv.push_back(nullptr);
    CallResult result{0, {}};
    result.out = CaptureStdout([&] { result.result = wmain(static_cast<int>(words.size()), argv.data()); });
    return result;
}

fs::path CorpusDir() { return TRELLICK_CORPUS; }

bool HaveCorpus() { return fs::is_directory(CorpusDir()); }

std::vector<fs::path> CorpusFiles()
{
    std::vector<fs::path> files;
    if (!HaveCorpus())
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(CorpusDir())) {
        if (!entry.is_regular_file())
            continue;
        std::string name = entry.path().filename().string();
        if (name == "README.md" || name == "LICENSE")
            continue;
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Looks only at the folder directly holding the file, so a file in a subfolder of Bad does not
// count.
bool IsDamaged(const fs::path& file) { return file.parent_path().filename() == "Bad"; }

std::string LnkinfoProgram() { return LNKINFO_PROGRAM; }

std::string OlecfinfoProgram() { return OLECFINFO_PROGRAM; }
std::string OlecfexportProgram() { return OLECFEXPORT_PROGRAM; }

bool OlecfInstallable()
{
    if (geteuid() != 0)
        return false;
    RunResult policy = Run({"apt-cache", "policy", "libolecf-utils"});
    return policy.exitCode == 0 && policy.out.find("Candidate:") != std::string::npos &&
           policy.out.find("Candidate: (none)") == std::string::npos;
}

fs::path FixturesDir() { return TRELLICK_FIXTURES; }

void PutU16(Bytes& bytes, unsigned value)
{
    // Low byte first: 0x1234 is appended as 34 12, and bits above the sixteenth are dropped.
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

void PutU32(Bytes& bytes, unsigned long value)
{
    // Exactly four bytes are written, even where unsigned long has eight: 0x12345678 becomes 78 56
    // 34 12.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void PutText(Bytes& bytes, const std::string& text, bool terminate)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    if (terminate)
        bytes.push_back(0);
}

}  // namespace testsupport
