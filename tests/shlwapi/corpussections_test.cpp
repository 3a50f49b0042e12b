// The stream, the item ID list reader and the data block reader walk every
// link of the corpus section by section, as the raw dump does.

#include <cstring>

#include "filestreams.h"
#include "platform/shell32.h"

namespace {

using namespace filestreams;

constexpr ULONG HeaderBytes = 76;
constexpr DWORD StringFlags[] = {SLDF_HAS_NAME, SLDF_HAS_RELPATH, SLDF_HAS_WORKINGDIR, SLDF_HAS_ARGS,
                                 SLDF_HAS_ICONLOCATION};

struct WalkResult {
    HRESULT result = S_OK;
    const char* step = "";
    DataBlockListEnd end{};
};

HRESULT Skip(IStream* stream, ULONGLONG bytes)
{
    ULONGLONG left;
    HRESULT result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    if (bytes > left)
        return HandleEof;
    return stream->Seek(LARGE_INTEGER{static_cast<LONGLONG>(bytes)}, STREAM_SEEK_CUR, nullptr);
}

// Reads the header, the ID list, LinkInfo, the strings and the data blocks;
// stops at the first step that fails.
WalkResult WalkSections(IStream* stream)
{
    WalkResult walk;
    auto failed = [&](HRESULT result, const char* step) {
        walk.result = result;
        walk.step = step;
        return FAILED(result);
    };
    BYTE header[HeaderBytes];
    if (failed(IStream_Read(stream, header, HeaderBytes), "header"))
        return walk;
    DWORD flags;
    std::memcpy(&flags, header + 20, sizeof flags);
    if (flags & SLDF_HAS_ID_LIST) {
        PUIDLIST_RELATIVE list = nullptr;
        if (failed(ILLoadFromStream(stream, &list), "ID list"))
            return walk;
        ILFree(list);
    }
    if (flags & SLDF_HAS_LINK_INFO) {
        DWORD size;
        if (failed(IStream_Read(stream, &size, sizeof size), "LinkInfo size") ||
            failed(Skip(stream, size > 4 ? size - 4 : 0), "LinkInfo"))
            return walk;
    }
    for (DWORD flag : StringFlags) {
        if (!(flags & flag))
            continue;
        WORD count;
        if (failed(IStream_Read(stream, &count, sizeof count), "string count") ||
            failed(Skip(stream, (flags & SLDF_UNICODE) ? count * 2ull : count), "string"))
            return walk;
    }
    std::vector<BYTE> blocks;
    failed(ReadDataBlocks(stream, blocks, walk.end), "data blocks");
    return walk;
}

bool IsDamaged(const testsupport::fs::path& file) { return file.parent_path().filename() == "Bad"; }

TEST(CorpusSections, EveryUndamagedLinkReadsToItsTerminalBlock)
{
    REQUIRE_CORPUS();
    int walked = 0;
    for (const testsupport::fs::path& file : testsupport::CorpusFiles()) {
        StreamHandle stream;
        ASSERT_EQ(OpenStream(file, STGM_READ | STGM_SHARE_DENY_NONE, stream), S_OK) << file;
        WalkResult walk = WalkSections(stream.get());
        if (IsDamaged(file))
            continue;  // damaged files only have to be survived
        ++walked;
        EXPECT_EQ(walk.result, S_OK) << file << ": " << walk.step;
        EXPECT_TRUE(walk.end.terminal) << file;
    }
    EXPECT_GT(walked, 0);
}

}  // namespace
