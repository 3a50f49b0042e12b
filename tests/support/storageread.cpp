/*
 * Turns compound files, and a text listing of one, into maps keyed by stream name, so that two
 * readings of the same file can be compared entry by entry. One path opens the bytes in memory and
 * copies out each root stream; the other takes names and sizes from printed lines. Failed calls
 * are recorded as test failures without stopping the test, so the code after them still copes with
 * null pointers.
 */
#include "storageread.h"

#include <algorithm>
#include <sstream>

#include "comref.h"
#include "ole32/compoundfile.h"
#include "platform/ole32.h"

namespace storageread {

std::map<std::string, testsupport::Bytes> RootStreams(const testsupport::Bytes& file)
{
    std::map<std::string, testsupport::Bytes> streams;
    IStorage* root = nullptr;
    ole32::StorageFault fault;
    HRESULT result = ole32::OpenCompoundFile(file.data(), file.size(), &root, &fault);
    EXPECT_EQ(result, S_OK) << fault.what;
    if (FAILED(result))
        return streams;
    IEnumSTATSTG* elements = nullptr;
    EXPECT_EQ(root->EnumElements(0, nullptr, 0, &elements), S_OK);
    STATSTG stat;
    while (elements != nullptr && elements->Next(1, &stat, nullptr) == S_OK) {
        const std::u16string name(stat.pwcsName);
        // The name is already copied, so it is freed here, ahead of the type check, and the branch
        // that skips storages does not leak it.
        CoTaskMemFree(stat.pwcsName);
        if (stat.type != STGTY_STREAM)
            continue;
        IStream* stream = nullptr;
        EXPECT_EQ(root->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream), S_OK);
        if (stream == nullptr)
            continue;
        testsupport::Bytes bytes(static_cast<size_t>(stat.cbSize.QuadPart));
        ULONG read = 0;
        EXPECT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
        bytes.resize(read);
        stream->Release();
        streams[testsupport::U8(name)] = std::move(bytes);
    }
    if (elements)
        elements->Release();
    root->Release();
    return streams;
}

std::vector<std::filesystem::path> AutomaticDestinations()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::FixturesDir() / "jumplists"))
        if (entry.path().extension() == ".automaticDestinations-ms")
            files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps the sequence the same on each
    // machine.
    std::sort(files.begin(), files.end());
    return files;
}

std::map<std::string, unsigned long long> OlecfinfoStreams(const std::string& listing)
{
    std::map<std::string, unsigned long long> streams;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("  ", 0) != 0 || line.size() < 10 || line.compare(line.size() - 7, 7, " bytes)") != 0)
            continue;
        // The last " (" is searched for, so a name may hold parentheses itself. For "  Foo (12
        // bytes)" it stands at 5: substr(2, 3) gives "Foo", and stoull reads 12 from "12 bytes)"
        // and stops at the space.
        const size_t open = line.rfind(" (");
        streams[line.substr(2, open - 2)] = std::stoull(line.substr(open + 2));
    }
    return streams;
}

}  // namespace storageread
