// The link object against the corpus of real link files: every link loads and
// is saved back byte for byte; removing a block removes exactly its bytes;
// damaged files and truncated copies are refused, never read past their end.

#include <algorithm>
#include <set>

#include "linkreader.h"
#include "shelllinkobject.h"

namespace {

using namespace linkobject;
using testsupport::CorpusFiles;
using testsupport::IsDamaged;
using testsupport::LinkSections;
using testsupport::ReadBytes;
using testsupport::ReadLinkSections;
using testsupport::TempDir;
using testsupport::U32At;
using testsupport::WriteBytes;

// A damaged file that is still laid out as a link (odd items in a well-formed
// list) loads like any other; one whose header is no link header is refused.
TEST(CorpusRoundTrip, EveryLinkSavesBackByteForByte)
{
    REQUIRE_CORPUS();
    TempDir dir;
    int loaded = 0, refused = 0;
    for (const path& file : CorpusFiles()) {
        SCOPED_TRACE(file.string());
        const Bytes original = ReadBytes(file);
        Ref<IShellLinkW> link = NewLink();
        HRESULT result = LoadFile(link.get(), file);
        if (IsDamaged(file) && (original.size() < 4 || U32At(original, 0) != 76)) {
            EXPECT_EQ(result, original.size() < 76 ? HandleEof : BadFormat);
            ++refused;
            continue;
        }
        ASSERT_EQ(result, S_OK);
        ++loaded;
        ASSERT_EQ(SaveFile(link.get(), dir / "saved.lnk"), S_OK);
        EXPECT_TRUE(ReadBytes(dir / "saved.lnk") == original);
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

TEST(CorpusRoundTrip, RemovingABlockRemovesExactlyItsBytes)
{
    REQUIRE_CORPUS();
    TempDir dir;
    for (const path& file : CorpusFiles()) {
        SCOPED_TRACE(file.string());
        const Bytes original = ReadBytes(file);
        if (original.size() < 76 || U32At(original, 0) != 76)
            continue;
        const LinkSections layout = ReadLinkSections(original);
        std::set<unsigned long> signatures;
        for (const LinkSections::Block& block : layout.blocks)
            signatures.insert(block.signature);
        for (unsigned long signature : signatures) {
            SCOPED_TRACE(signature);
            // Every block with the signature goes, and nothing else.
            Bytes expected;
            std::size_t kept = 0;
            for (const LinkSections::Block& block : layout.blocks) {
                if (block.signature != signature)
                    continue;
                expected.insert(expected.end(), original.begin() + kept, original.begin() + block.offset);
                kept = block.offset + block.size;
            }
            expected.insert(expected.end(), original.begin() + kept, original.end());

            Ref<IShellLinkW> link = NewLink();
            ASSERT_EQ(LoadFile(link.get(), file), S_OK);
            EXPECT_EQ(Query<IShellLinkDataList>(link.get(), IID_IShellLinkDataList)->RemoveDataBlock(signature), S_OK);
            ASSERT_EQ(SaveFile(link.get(), dir / "removed.lnk"), S_OK);
            EXPECT_TRUE(ReadBytes(dir / "removed.lnk") == expected);
        }
    }
}

// Every prefix of a sample of files: one that stops inside the header, the ID
// list, the LinkInfo or a string is refused as the end of the file; one that
// stops inside the extra data loads only at a block boundary (or after the
// terminal block), and then saves back as the prefix it was.
TEST(CorpusRoundTrip, TruncatedCopiesAreRefusedOrLoadWhole)
{
    REQUIRE_CORPUS();
    std::vector<path> files;
    for (const path& file : CorpusFiles())
        if (!IsDamaged(file))
            files.push_back(file);
    ASSERT_FALSE(files.empty());
    const std::size_t step = std::max<std::size_t>(1, files.size() / 10);
    TempDir dir;
    for (std::size_t index = 0; index < files.size(); index += step) {
        SCOPED_TRACE(files[index].string());
        const Bytes original = ReadBytes(files[index]);
        const LinkSections layout = ReadLinkSections(original);
        std::set<std::size_t> boundaries{layout.stringsEnd};
        for (const LinkSections::Block& block : layout.blocks)
            boundaries.insert(block.offset + block.size);
        for (std::size_t length = 0; length < original.size(); ++length) {
            SCOPED_TRACE(length);
            const Bytes prefix(original.begin(), original.begin() + length);
            WriteBytes(dir / "prefix.lnk", prefix);
            Ref<IShellLinkW> link = NewLink();
            HRESULT result = LoadFile(link.get(), dir / "prefix.lnk");
            const bool afterTerminal = layout.terminalEnd != 0 && length >= layout.terminalEnd;
            if (!boundaries.count(length) && !afterTerminal) {
                EXPECT_EQ(result, HandleEof);
                continue;
            }
            ASSERT_EQ(result, S_OK);
            ASSERT_EQ(SaveFile(link.get(), dir / "saved.lnk"), S_OK);
            EXPECT_TRUE(ReadBytes(dir / "saved.lnk") == prefix);
        }
    }
}

}  // namespace
