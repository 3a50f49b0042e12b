// Helpers shared by the test programs: temporary folders, files, running the
// real binaries, calling the program in-process, and the corpus of real links.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace testsupport {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// A fresh folder that is removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

Bytes ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const Bytes& bytes);
std::string ReadText(const fs::path& file);
// The lines of a text, without their line breaks.
std::vector<std::string> LinesOf(const std::string& text);
// The names of the entries of a folder, sorted.
std::vector<std::string> FolderEntries(const fs::path& folder);

std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& utf16);

struct RunResult {
    int exitCode;  // the process's exit status, or -signal when a signal ended it
    std::string out;
    std::string err;
};
// Runs a program with no standard input and captures both outputs.
RunResult Run(const std::vector<std::string>& argv);
// Starts a program with no standard input and its outputs thrown away; gives
// its process id, for the caller to wait for.
pid_t Start(const std::vector<std::string>& argv);
// Runs the built trellick with these arguments.
RunResult RunTrellick(const std::vector<std::string>& args);
// The command line that runs the built trellick with these arguments as the
// user nobody (through setpriv, which a test run as root needs).
std::vector<std::string> TrellickAsNobody(const std::vector<std::string>& args);
// The built trellick (in a cross build, a launcher that runs it under the
// emulator, so that it can be started by name like any program).
std::string TrellickBinary();
// The command line that starts a program built for the target (an installed
// trellick): the program itself, or the emulator and the program in a cross build.
std::vector<std::string> TargetCommand(const std::string& program);
// Whether the tests run under an emulator (a cross build under qemu-user).
bool UnderEmulator();
std::string MervaneLibrary();

// The system-call tracer, for the tests that watch what the program does.
constexpr const char* StraceProgram = "/usr/bin/strace";
#define REQUIRE_STRACE()                                                                    \
    do {                                                                                    \
        if (!::testsupport::fs::exists(::testsupport::StraceProgram))                       \
            GTEST_SKIP() << "skipped: strace is not installed (tools/install-deps adds it)"; \
        if (::testsupport::UnderEmulator())                                                 \
            GTEST_SKIP() << "skipped: under qemu-user strace sees the emulator's system "   \
                            "calls, not the program's";                                     \
    } while (0)
// The command line that runs trellick with `args` under strace with the options
// `strace`. The leak checker of the sanitizer build cannot run under a tracer,
// so it is off there.
std::vector<std::string> TracedTrellick(const std::vector<std::string>& strace, const std::vector<std::string>& args);

// Calls wmain in-process with "trellick" and these arguments; returns the full
// 32-bit result and what was printed on standard output.
struct CallResult {
    int result;
    std::string out;
};
CallResult CallWmain(const std::vector<std::string>& args);
// Runs `body` with standard output captured (the program's own buffer included).
std::string CaptureStdout(const std::function<void()>& body);

// The corpus of real link files beside the project, when it is there.
fs::path CorpusDir();
bool HaveCorpus();
std::vector<fs::path> CorpusFiles();  // every data file, sorted; not README.md or LICENSE
// A corpus file that is damaged on purpose (those of the folder Bad).
bool IsDamaged(const fs::path& file);
// Skips the test when the corpus is absent.
#define REQUIRE_CORPUS()                                                                \
    do {                                                                                \
        if (!::testsupport::HaveCorpus())                                               \
            GTEST_SKIP() << "skipped: the corpus " << ::testsupport::CorpusDir()        \
                         << " is absent (it is beside the project in CI)";              \
    } while (0)

// The independent reader of link files (lnkinfo), when installed.
std::string LnkinfoProgram();
#define REQUIRE_LNKINFO()                                                               \
    do {                                                                                \
        if (::testsupport::LnkinfoProgram().empty())                                    \
            GTEST_SKIP() << "skipped: lnkinfo is not installed (liblnk-utils)";         \
    } while (0)

// The independent reader of compound files (olecfinfo and olecfexport), when
// installed. Missing, the test fails where tools/install-deps could have
// installed it (as root, with the package known to apt) and is skipped elsewhere.
std::string OlecfinfoProgram();
std::string OlecfexportProgram();
bool OlecfInstallable();
#define REQUIRE_OLECF()                                                                          \
    do {                                                                                         \
        if (::testsupport::OlecfinfoProgram().empty() || ::testsupport::OlecfexportProgram().empty()) { \
            if (::testsupport::OlecfInstallable())                                               \
                FAIL() << "olecfinfo or olecfexport is missing: run tools/install-deps (libolecf-utils)"; \
            GTEST_SKIP() << "skipped: olecfinfo is not installed (libolecf-utils)";              \
        }                                                                                        \
    } while (0)

// Whether this is the sanitizer build, whose shadow memory says nothing about
// the program's own use of memory.
inline bool SanitizerBuild()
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

// Folder of small fixture files kept with the tests.
fs::path FixturesDir();

// Names each case of a parameterised test by its `name` field, with '_' for
// anything but letters and digits (gtest accepts no other characters).
struct CaseName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};

// Little-endian builders for byte-made fixtures.
void PutU16(Bytes& bytes, unsigned value);
void PutU32(Bytes& bytes, unsigned long value);
void PutText(Bytes& bytes, const std::string& text, bool terminate = true);

}  // namespace testsupport
