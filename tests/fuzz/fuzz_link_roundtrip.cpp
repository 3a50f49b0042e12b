// Loads the input as a link, saves it, loads the saved file and saves it again:
// a load must never fault, an unchanged link is written back as it was read, and
// saving is stable (the second save equals the first).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ole32.h"
#include "platform/shellinterfaces.h"
#include "platform/shlwapi.h"
#include "shlwapi/memorystream.h"

namespace {

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

IShellLinkW* NewLink()
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        std::abort();
    return link;
}

HRESULT LoadFrom(IShellLinkW* link, IStream* stream)
{
    IPersistStream* persist = nullptr;
    HRESULT result = link->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(result))
        std::abort();
    result = persist->Load(stream);
    persist->Release();
    return result;
}

void SaveTo(IShellLinkW* link, const std::u16string& path)
{
    IPersistFile* persist = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))))
        std::abort();
    HRESULT result = persist->Save(path.c_str(), FALSE);
    persist->Release();
    if (result != S_OK)
        std::abort();  // a link that loaded must save
}

std::string g_first, g_second;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OleInitialize(nullptr);
    std::string dir = "/dev/shm";
    if (access(dir.c_str(), W_OK) != 0)
        dir = "/tmp";
    g_first = dir + "/trellick-fuzz-" + std::to_string(getpid()) + "-1.lnk";
    g_second = dir + "/trellick-fuzz-" + std::to_string(getpid()) + "-2.lnk";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IShellLinkW* link = NewLink();
    IStream* input = nullptr;
    if (FAILED(CreateReadOnlyMemoryStream(data, size, &input)))
        std::abort();
    HRESULT loaded = LoadFrom(link, input);
    input->Release();
    if (FAILED(loaded)) {
        link->Release();
        return 0;
    }
    SaveTo(link, Wide(g_first));
    link->Release();

    IShellLinkW* again = NewLink();
    IStream* saved = nullptr;
    if (FAILED(SHCreateStreamOnFileW(Wide(g_first).c_str(), STGM_READ | STGM_SHARE_DENY_NONE, &saved)))
        std::abort();
    if (FAILED(LoadFrom(again, saved)))
        std::abort();  // what we saved must load
    saved->Release();
    SaveTo(again, Wide(g_second));
    again->Release();

    std::vector<char> first = ReadFile(g_first);
    if (first != std::vector<char>(data, data + size))
        std::abort();  // an unchanged link must be written back byte for byte
    if (first != ReadFile(g_second))
        std::abort();  // saving is not stable
    return 0;
}
