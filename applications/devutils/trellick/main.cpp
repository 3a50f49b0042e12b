// The process entry: hands the command line to wmain as UTF-16 words.
#include <string>
#include <vector>

#include "argumentconversion.h"
#include "frontend.h"
#include "msvcrt/standardoutput.h"
#include "platform/msvcrt.h"
#include "platform/results.h"

int main(int argc, char** argv)
{
    std::vector<std::u16string> words;
    words.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        words.push_back(WideFromUtf8Argument(argv[i]));
    std::vector<WCHAR*> wideArgv;
    for (auto& word : words)
        wideArgv.push_back(word.data());
    wideArgv.push_back(nullptr);

    int result = wmain(argc, wideArgv.data());
    // Output that could not all be written (a full disk) is a failure, even
    // when the verb itself succeeded.
    if (!FlushStandardOutput() && result == 0)
        result = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    return ExitStatus(result);
}
