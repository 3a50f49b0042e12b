// How many system calls a Dump of a typical link makes, counted by strace
// (start-up, the open, the reads of both passes, the output, the exit): the
// stream reads a link file once, whatever the passes read of it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

constexpr int MostSystemCalls = 30;

#define REQUIRE_COUNTABLE_RUN()                                                                              \
    do {                                                                                                     \
        REQUIRE_STRACE();                                                                                    \
        if (testsupport::SanitizerBuild())                                                                   \
            GTEST_SKIP() << "skipped: the sanitizer build's runtime makes system calls of its own at start"; \
    } while (0)

// The calls of `trellick Dump link` and the processes it starts, as strace's
// summary totals them (a damaged link's dump fails, with no more calls); -1
// when the summary has no total.
int SystemCallsOfDump(const fs::path& link, const fs::path& log)
{
    testsupport::Run(testsupport::TracedTrellick({"-f", "-c", "-o", log.string()}, {"Dump", link.string()}));
    std::ifstream summary(log);
    for (std::string line; std::getline(summary, line);) {
        std::istringstream fields(line);
        std::string percent, seconds, perCall, calls, last;
        fields >> percent >> seconds >> perCall >> calls;
        while (fields >> last) {
        }
        if (last == "total")
            return std::stoi(calls);
    }
    return -1;
}

TEST(SystemCalls, DumpOfTheSampleAndOfACreatedLinkMakesFewCalls)
{
    REQUIRE_COUNTABLE_RUN();
    TempDir dir;
    const fs::path created = dir / "created.lnk";
    ASSERT_EQ(testsupport::RunTrellick({"Create", created.string(), "/Path", "C:\\Tools\\tool.exe", "/Arguments",
                                        "-v", "/Comment", "a tool", "/WorkingDir", "C:\\Tools", "/Icon",
                                        "C:\\Tools\\tool.ico,1", "/AddExp", "%ProgramFiles%\\tool.exe"})
                  .exitCode,
              0);
    for (const fs::path& link : {fs::path(TRELLICK_SOURCE_ROOT "samples/cmd.lnk"), created}) {
        ASSERT_EQ(testsupport::RunTrellick({"Dump", link.string()}).exitCode, 0) << link;
        const int calls = SystemCallsOfDump(link, dir / "strace.log");
        EXPECT_GT(calls, 0) << link;
        EXPECT_LE(calls, MostSystemCalls) << link;
    }
}

// The calls that reach and open the link: the look at its name, its status
// and the open through the look; the look's descriptor closed. The file is
// known to be regular before it is opened, so the open is a blocking one from
// the start and needs no change of its flags afterwards.
TEST(SystemCalls, DumpOpensTheLinkWithALookAndOneOpen)
{
    REQUIRE_COUNTABLE_RUN();
    TempDir dir;
    const fs::path log = dir / "strace.log";
    const fs::path link = TRELLICK_SOURCE_ROOT "samples/cmd.lnk";
    testsupport::Run(testsupport::TracedTrellick(
        {"-f", "-o", log.string(), "-e", "trace=open,openat,openat2,fcntl,fstat,newfstatat,statx"},
        {"Dump", link.string()}));
    std::ifstream traced(log);
    std::vector<std::string> calls;
    for (std::string line; std::getline(traced, line);) {
        const std::size_t open = line.find('(');
        const std::size_t nameStart = line.find_last_of(' ', open);
        if (open != std::string::npos && line.find("exited") == std::string::npos)
            calls.push_back(line.substr(nameStart == std::string::npos ? 0 : nameStart + 1,
                                        open - (nameStart == std::string::npos ? 0 : nameStart + 1)));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"openat", "newfstatat", "openat"}));
}

TEST(CorpusSystemCalls, EveryLinkDumpsWithFewCalls)
{
    REQUIRE_COUNTABLE_RUN();
    REQUIRE_CORPUS();
    TempDir dir;
    for (const fs::path& link : testsupport::CorpusFiles()) {
        const int calls = SystemCallsOfDump(link, dir / "strace.log");
        EXPECT_GT(calls, 0) << link;
        EXPECT_LE(calls, MostSystemCalls) << link;
    }
}

}  // namespace
