// The item ID list reader and the data block reader read every link of the
// corpus, each from the start of its section.

#include "filestreams.h"
#include "linkreader.h"
#include "platform/shell32.h"

namespace {

using namespace filestreams;

struct WalkResult {
    HRESULT result = S_OK;
    const char* step = "";
    DataBlockStreamEnd end{};
};

// Reads the ID list with the shell's reader and the data blocks with the
// stream's, each from where the file's bytes say its section starts; stops at
// the first step that fails. The ID list reader must stop where its section ends.
WalkResult WalkSections(const testsupport::Bytes& bytes, IStream* stream)
{
    WalkResult walk;
    auto failed = [&](HRESULT result, const char* step) {
        walk.result = result;
        walk.step = step;
        return FAILED(result);
    };
    auto seek = [&](std::size_t offset) {
        return stream->Seek(LARGE_INTEGER{static_cast<LONGLONG>(offset)}, STREAM_SEEK_SET, nullptr);
    };
    const testsupport::LinkSections sections = testsupport::ReadLinkSections(bytes);
    if (failed(sections.whole ? S_OK : HandleEof, "sections"))
        return walk;
    if (sections.flags & testsupport::HasIDList) {
        PUIDLIST_RELATIVE list = nullptr;
        if (failed(seek(76), "ID list") || failed(ILLoadFromStream(stream, &list), "ID list"))
            return walk;
        ILFree(list);
        if (failed(Position(stream) == 76 + 2 + sections.idList.size() ? S_OK : E_FAIL, "ID list end"))
            return walk;
    }
    std::vector<BYTE> blocks;
    if (!failed(seek(sections.stringsEnd), "data blocks"))
        failed(ReadDataBlocks(stream, blocks, walk.end), "data blocks");
    return walk;
}

TEST(CorpusSections, EveryUndamagedLinkReadsToItsTerminalBlock)
{
    REQUIRE_CORPUS();
    int walked = 0;
    for (const testsupport::fs::path& file : testsupport::CorpusFiles()) {
        Ref<IStream> stream;
        ASSERT_EQ(OpenStream(file, STGM_READ | STGM_SHARE_DENY_NONE, stream), S_OK) << file;
        WalkResult walk = WalkSections(testsupport::ReadBytes(file), stream.get());
        if (testsupport::IsDamaged(file))
            continue;  // damaged files only have to be survived
        ++walked;
        EXPECT_EQ(walk.result, S_OK) << file << ": " << walk.step;
        EXPECT_TRUE(walk.end.terminal) << file;
    }
    EXPECT_GT(walked, 0);
}

}  // namespace
