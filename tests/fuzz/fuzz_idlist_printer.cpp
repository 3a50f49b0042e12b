// Prints the input as an item ID list held in a buffer of exactly its size:
// nothing may be read past the buffer, whatever the item sizes say.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "idlistprinter.h"
#include "msvcrt/standardoutput.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OleInitialize(nullptr);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    close(devnull);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A heap copy of exactly the input's size, so the sanitizer sees any overrun.
    std::vector<BYTE> buffer(data, data + size);
    const linkformat::IdListView list(linkformat::BoundedBytes(buffer.data(), buffer.size()));
    Dump(list, "PIDL:");
    Dump(list, "");
    FlushStandardOutput();
    return 0;
}
