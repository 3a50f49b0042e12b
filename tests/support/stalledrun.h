// Runs of the real binary stalled under strace (`-e inject=CALL:delay_enter=`)
// so that a test can act while the program waits inside a system call: what
// another process does between a load and a save, or in the middle of a save.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "testsupport.h"

namespace testsupport {

// The exit status, or -signal when a signal ended the program.
inline int Wait(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// Polls until `ready` holds; false when it never does within the limit, two
// minutes, which a traced sanitizer build on a busy machine of two cores
// still keeps well inside.
inline bool WaitUntil(const std::function<bool()>& ready)
{
    for (int attempt = 0; attempt < 12000; ++attempt) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// How often `text` stands in strace's log so far (a stalled call shows its
// start as soon as it stalls).
inline int CountInLog(const fs::path& log, const std::string& text)
{
    std::ifstream in(log);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int count = 0;
    for (std::size_t at = content.find(text); at != std::string::npos; at = content.find(text, at + 1))
        ++count;
    return count;
}

// The saving process that strace runs: its child that runs trellick (strace
// starts other children briefly to probe the system).
inline pid_t TracedChild(pid_t strace)
{
    const fs::path binary = fs::canonical(TrellickBinary());
    pid_t found = 0;
    WaitUntil([&] {
        std::ifstream children("/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) + "/children");
        for (pid_t child; children >> child;) {
            std::error_code error;
            if (fs::read_symlink("/proc/" + std::to_string(child) + "/exe", error) == binary) {
                found = child;
                return true;
            }
        }
        return false;
    });
    return found;
}

struct StalledRun {
    int exitCode;  // or -signal
    long peakKiB;  // the largest resident size of strace and the program
};

// Starts trellick with `args` under strace with the options `strace` (which
// write the log `log`), waits until the log holds `call` `count` times (the
// stalled call has begun), runs `meanwhile`, and waits for the end. The
// program's standard output goes to `output` when one is given.
inline StalledRun RunStalled(const std::vector<std::string>& strace, const std::vector<std::string>& args,
                             const fs::path& log, const std::string& call, int count,
                             const std::function<void()>& meanwhile, const fs::path& output = {})
{
    std::vector<std::string> options{"-o", log.string()};
    options.insert(options.end(), strace.begin(), strace.end());
    std::vector<std::string> argv = TracedTrellick(options, args);
    if (!output.empty())
        argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$@\" >" + output.string(), "sh"});
    const pid_t tracer = Start(argv);
    if (!WaitUntil([&] { return CountInLog(log, call) >= count; })) {
        kill(tracer, SIGKILL);
        Wait(tracer);
        ADD_FAILURE() << "the program never reached its stall at " << call << " #" << count;
        return {-SIGKILL, 0};
    }
    meanwhile();
    int status = 0;
    rusage usage{};
    wait4(tracer, &status, 0, &usage);
    return {WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status), usage.ru_maxrss};
}

}  // namespace testsupport
