// Dumps a file made from the input: the raw pass, the data block pass and the
// shell-object pass must never fault, whatever the bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dumpcommand.h"
#include "msvcrt/standardoutput.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OleInitialize(nullptr);
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_path = dir + "/trellick-fuzz-dump-" + std::to_string(getpid()) + ".lnk";
    // The dump's output is not what is under test: send it nowhere.
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    close(devnull);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    std::u16string path(g_path.begin(), g_path.end());
    DumpCommand(path.c_str());
    FlushStandardOutput();
    return 0;
}
