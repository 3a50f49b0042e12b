// The process entry: hands the command line to wmain as UTF-16 words.
#include <string>
#include <vector>

#include "argumentconversion.h"
#include "frontend.h"
#include "platform/msvcrt.h"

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

    const int result = wmain(argc, wideArgv.data());
    FlushStandardOutput();
    return ExitStatus(result);
}
