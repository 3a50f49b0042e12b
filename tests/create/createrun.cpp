/*
 * Starts the program's Create verb for the tests and builds the exit status, path and message
 * texts they compare with.
 */
#include "createrun.h"

#include "frontend.h"

namespace createtest {

testsupport::RunResult RunCreate(const testsupport::fs::path& link, const std::vector<std::string>& options)
{
    std::vector<std::string> args = {"Create", link.string()};
    args.insert(args.end(), options.begin(), options.end());
    return testsupport::RunTrellick(args);
}

int ExitFor(int result) { return ExitStatus(result); }

std::string PathOfLength(size_t length)
{
    std::string path = "%ProgramFiles%\\";
    while (path.size() + 4 < length)
        path += "Sub\\";
    // For 259 the loop ends at exactly 255, so nothing is cut; other lengths may overshoot and are
    // trimmed here.
    path.resize(length - 4, 'y');
    return path + ".exe";
}

std::string UnparsableMessage(const std::string& word) { return "Error: Unable to parse \"" + word + "\"!\n"; }

}  // namespace createtest
