// Inspects a file made from the input: the record must be written without a
// fault, and must be one line of valid JSON in ASCII, whatever the bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <cstdlib>
#include <string>

#include "inspectrecord.h"
#include "msvcrt/standardoutput.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"

namespace {
int g_output = -1;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OleInitialize(nullptr);
    std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string path = dir + "/trellick-fuzz-inspect-" + std::to_string(getpid()) + ".jsonl";
    // The record goes to standard output: there, a file that is read back.
    g_output = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    unlink(path.c_str());
    if (g_output < 0 || dup2(g_output, STDOUT_FILENO) < 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (ftruncate(STDOUT_FILENO, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
        std::abort();
    InspectedFile file;
    file.path = "fuzz.lnk";
    file.bytes.assign(data, data + size);
    file.size = size;
    JsonSink sink;
    WriteInspectRecord(sink, file);
    FlushStandardOutput();

    struct stat status;
    if (fstat(g_output, &status) != 0)
        std::abort();
    std::string record(static_cast<std::size_t>(status.st_size), '\0');
    if (pread(g_output, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()))
        std::abort();
    // One line, ending with its line break, of ASCII.
    if (record.empty() || record.back() != '\n' || record.find('\n') != record.size() - 1)
        std::abort();
    for (char c : record.substr(0, record.size() - 1))
        if (c < 0x20 || c >= 0x7F)
            std::abort();
    rapidjson::Document document;
    document.Parse(record.c_str(), record.size() - 1);
    if (document.HasParseError() || !document.IsObject())
        std::abort();
    return 0;
}
