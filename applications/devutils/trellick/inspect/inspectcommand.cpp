#include "inspectcommand.h"

#include <new>
#include <thread>

#include "frontend.h"
#include "host/hostfilename.h"
#include "host/hostfolderwalk.h"
#include "inspectjobs.h"
#include "inspectoptions.h"
#include "platform/results.h"

namespace {

unsigned int ProcessorsOnline()
{
    const unsigned int processors = std::thread::hardware_concurrency();
    return processors ? processors : 1;
}

// A path named on the command line: standard input, a file or a folder.
void Inspect(const WCHAR* argument, InspectJobs& jobs)
{
    HostWalkFile named;
    named.named = true;
    if (argument[0] == u'-' && argument[1] == 0) {
        named.path.push_back('-');  // GCC 12 sees an overlap that is not there in assigning "-" here
        jobs.Add(std::move(named));
        return;
    }
    if (!HostFileNameFromWide(argument, named.path)) {
        named.result = E_INVALIDARG;
        jobs.Add(std::move(named));
        return;
    }
    try {
        WalkHostPath(named.path, jobs.DescriptorsHeld(), [&](HostWalkFile&& file) { jobs.Add(std::move(file)); });
    } catch (const std::bad_alloc&) {
        // The walk of this path ends where memory ran out; what it found before keeps its records.
        HostWalkFile failed;
        failed.named = true;
        failed.path = std::move(named.path);
        failed.result = E_OUTOFMEMORY;
        jobs.Add(std::move(failed));
    }
}

}  // namespace

int InspectCommand(unsigned int count, WCHAR** words)
{
    InspectOptions options;
    if (!ReadInspectOptions(count, words, options))
        return ErrMsg(static_cast<int>(ERROR_INVALID_PARAMETER));
    if (options.firstPath == count)
        return UsageError();
    InspectJobs jobs(options.jobs ? options.jobs : ProcessorsOnline(), options.format, options.codePage);
    for (unsigned int index = options.firstPath; index < count; ++index)
        Inspect(words[index], jobs);
    return jobs.Finish() ? 0 : 1;
}
