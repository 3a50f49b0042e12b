// The whole-file view: each section located in file order, damage named by its
// section and offset, and agreement with the shell link object's loader and
// the tests' own reader on every corpus link.
#include <gtest/gtest.h>

#include "hresults.h"
#include "linkformat/linkfile.h"
#include "linkreader.h"
#include "shelllinkobject.h"
#include "viewbytes.h"

namespace viewtest {
namespace {

using linkformat::LinkFileSections;
using linkformat::LinkSection;
using namespace testsupport::hresults;

TEST(LinkFileView, FindsEverySection)
{
    // The 76-byte header and the 2-byte list size put the list at 78. Its 7 bytes end at 85 and
    // the link info's 28 at 113. The strings take 2 + 2 and 2 + 1 bytes, so the arguments' count
    // is at 117 and the first block at 120. That block's 12 bytes and the 4 of the terminal block
    // leave the overlay at 136.
    const Bytes list = Cat({U16(5), Bytes{0x31, 0, 0}, U16(0)});
    const Bytes linkInfo = Cat({U32(28), U32(0x1C), Zeros(20)});
    // Without SLDF_UNICODE a string is a count and that many single bytes, with no NUL.
    const Bytes file = Cat({Header(SLDF_HAS_ID_LIST | SLDF_HAS_LINK_INFO | SLDF_HAS_NAME | SLDF_HAS_ARGS),
                            U16(list.size()), list, linkInfo, U16(2), Narrow("ab", false), U16(1), Narrow("c", false),
                            U32(12), U32(0xA0000004), U32(936), U32(0), Narrow("tail", false)});
    const LinkFileSections sections = linkformat::ReadLinkFileSections(View(file));
    EXPECT_FALSE(sections.damage);
    ASSERT_TRUE(sections.idList);
    EXPECT_EQ(sections.idList->begin()->offset, 78u);
    EXPECT_EQ(sections.linkInfoOffset, std::size_t{85});
    ASSERT_TRUE(sections.linkInfo);
    EXPECT_EQ(sections.linkInfo->HeaderSize(), 0x1Cu);
    EXPECT_EQ(sections.strings[linkformat::NameString]->value, u"ab");
    EXPECT_EQ(sections.strings[linkformat::ArgumentsString]->offset, 117u);
    // Its flag is not set, so its slot stays empty and the arguments follow the name directly.
    EXPECT_FALSE(sections.strings[linkformat::WorkingDirString]);
    ASSERT_TRUE(sections.blocks);
    EXPECT_EQ(sections.blocks->begin()->offset, 120u);
    EXPECT_EQ(sections.blocksEnd.kind, linkformat::DataBlockListEnd::Terminal);
    EXPECT_EQ(sections.overlayOffset, 136u);
    EXPECT_EQ(sections.overlay.size(), 4u);
}

struct DamageCase {
    const char* name;
    Bytes file;
    LinkSection section;
    std::size_t offset;
    HRESULT result;
};
Bytes Prefix(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class Damaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damaged, NamesTheSectionAndWhereItStarts)
{
    const DamageCase& c = GetParam();
    const LinkFileSections sections = linkformat::ReadLinkFileSections(View(c.file));
    ASSERT_TRUE(sections.damage);
    EXPECT_EQ(sections.damage->section, c.section);
    EXPECT_EQ(sections.damage->offset, c.offset);
    EXPECT_EQ(sections.damage->result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    LinkFileView, Damaged,
    ::testing::Values(
        DamageCase{"ShortHeader", Zeros(75), LinkSection::Header, 0, BadFormat},
        DamageCase{"LinkHeaderCutShort", Prefix(Header(0), 40), LinkSection::Header, 0,
                   HandleEof},
        DamageCase{"NotALink", Cat({U32(76), Zeros(72)}), LinkSection::Header, 0, BadFormat},
        DamageCase{"ListPastTheEnd", Cat({Header(SLDF_HAS_ID_LIST), U16(10), Zeros(4)}), LinkSection::TargetIdList, 76,
                   HandleEof},
        DamageCase{"ItemPastItsList", Cat({Header(SLDF_HAS_ID_LIST), U16(4), U16(9), Zeros(2), U32(0)}),
                   LinkSection::TargetIdList, 76, InvalidData},
        DamageCase{"LinkInfoTooSmall", Cat({Header(SLDF_HAS_LINK_INFO), U32(3), U32(0)}), LinkSection::LinkInfo, 76,
                   InvalidData},
        DamageCase{"LinkInfoPastTheEnd", Cat({Header(SLDF_HAS_LINK_INFO), U32(40), Zeros(8)}), LinkSection::LinkInfo,
                   76, HandleEof},
        DamageCase{"StringPastTheEnd", Cat({Header(SLDF_HAS_NAME | SLDF_UNICODE), U16(3), Wide("ab", false)}),
                   LinkSection::Strings, 76, HandleEof},
        DamageCase{"BlockPastTheEnd", Cat({Header(0), U32(20), U32(0xA0000001)}), LinkSection::ExtraData, 76, HandleEof},
        DamageCase{"BlockTooSmall", Cat({Header(0), U32(12), U32(0xA0000004), U32(1), U32(6), U32(0)}),
                   LinkSection::ExtraData, 88, InvalidData}));

// The stored reading that a dump shows: where it parts from the loader's.
struct StoredCase {
    const char* name;
    Bytes file;
    std::optional<std::size_t> blocksOffset;  // nothing: damage before the blocks
    std::size_t nameCount;                    // the name section's characters read (0: none)
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredReading : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredReading, ReadsWhatIsStored)
{
    const StoredCase& c = GetParam();
    const LinkFileSections sections = linkformat::ReadLinkFileSections(View(c.file), linkformat::LinkReading::Stored);
    ASSERT_TRUE(sections.header);
    if (c.blocksOffset) {
        EXPECT_FALSE(sections.damage);
        EXPECT_EQ(sections.blocks->BaseOffset(), *c.blocksOffset);
    } else {
        EXPECT_TRUE(sections.damage);
    }
    const std::optional<linkformat::StringSection>& name = sections.strings[linkformat::NameString];
    EXPECT_EQ(name ? name->readCount : 0, c.nameCount);
    if (name) {
        EXPECT_EQ(name->value.size(), c.nameCount);
    }
}

Bytes NotALinksHeader()
{
    Bytes header = Header(SLDF_HAS_NAME);
    header[0] = 0x50;
    header[4] = 0x99;
    return header;
}

INSTANTIATE_TEST_SUITE_P(
    LinkFileView, StoredReading,
    ::testing::Values(
        // Windows reads 260 characters of a name; the stored reading all 300.
        StoredCase{"NameLongerThanWindowsReads",
                   Cat({Header(SLDF_HAS_NAME | SLDF_UNICODE), U16(300), Wide(std::string(300, 'n'), false), U32(0)}),
                   678, 300},
        StoredCase{"HeaderThatIsNotALinks", Cat({NotALinksHeader(), U16(1), Narrow("n", false), U32(0)}), 79, 1},
        // A LinkInfo size below its own field takes the field alone.
        StoredCase{"LinkInfoTooSmall", Cat({Header(SLDF_HAS_LINK_INFO | SLDF_HAS_NAME), U32(3), U16(1), Narrow("n", false),
                                            U32(0)}),
                   83, 1},
        StoredCase{"StringPastTheEnd", Cat({Header(SLDF_HAS_NAME), U16(5), Narrow("ab", false)}), std::nullopt, 0}));

TEST(LinkFileView, StoredReadingOfAShortFileIsACutHeader)
{
    const LinkFileSections sections =
        linkformat::ReadLinkFileSections(View(Zeros(75)), linkformat::LinkReading::Stored);
    ASSERT_TRUE(sections.damage);
    EXPECT_EQ(sections.damage->section, LinkSection::Header);
    EXPECT_EQ(sections.damage->result, HandleEof);
}

TEST(LinkFileView, NoTerminalBlockAtTheEndOfTheFile)
{
    // A file that stops right after a whole block is not damaged: the list ends with EndOfBytes,
    // and nothing is left for an overlay.
    const Bytes file = Cat({Header(0), U32(12), U32(0xA0000004), U32(1)});
    const LinkFileSections sections = linkformat::ReadLinkFileSections(View(file));
    EXPECT_FALSE(sections.damage);
    EXPECT_EQ(sections.blocksEnd.kind, linkformat::DataBlockListEnd::EndOfBytes);
    EXPECT_TRUE(sections.overlay.empty());
}

// A block damaged inside is reported, and the walk goes on to the blocks
// after it, the terminal block and what follows it.
TEST(LinkFileView, DamageInsideABlockDoesNotEndTheList)
{
    const Bytes store = Cat({U32(28), U32(0x53505331), Zeros(16), U32(40), U32(0)});
    const Bytes file = Cat({Header(0), U32(8 + store.size()), U32(0xA0000009), store, U32(12), U32(0xA0000004),
                            U32(1252), U32(0), Narrow("MZ", false)});
    const LinkFileSections sections = linkformat::ReadLinkFileSections(View(file));
    EXPECT_FALSE(sections.damage);
    ASSERT_TRUE(sections.blockDamage);
    EXPECT_EQ(sections.blockDamage->section, LinkSection::ExtraData);
    EXPECT_EQ(sections.blockDamage->offset, 76u);
    EXPECT_EQ(sections.blockDamage->result, InvalidData);
    EXPECT_EQ(sections.FirstDamage()->offset, 76u);
    EXPECT_EQ(sections.blocksEnd.kind, linkformat::DataBlockListEnd::Terminal);
    EXPECT_EQ(sections.overlay.size(), 2u);
}

// Every corpus link: the view finds damage exactly where the link object
// refuses to load, and the sections where the tests' own reader finds them.
TEST(CorpusLinkFileView, AgreesWithTheLoaderAndTheTestsReader)
{
    REQUIRE_CORPUS();
    for (const testsupport::fs::path& file : testsupport::CorpusFiles()) {
        SCOPED_TRACE(file.string());
        const Bytes bytes = testsupport::ReadBytes(file);
        const LinkFileSections sections = linkformat::ReadLinkFileSections(View(bytes));
        testsupport::Ref<IShellLinkW> link = linkobject::NewLink();
        const HRESULT loaded = linkobject::LoadFile(link.get(), file);
        EXPECT_EQ(sections.damage.has_value(), FAILED(loaded));
        if (sections.damage) {
            EXPECT_EQ(sections.damage->result, loaded);
            continue;
        }
        const testsupport::LinkSections expected = testsupport::ReadLinkSections(bytes);
        auto copy = [](const linkformat::BoundedBytes& part) { return Bytes(part.data(), part.data() + part.size()); };
        if (sections.idList) {
            EXPECT_EQ(copy(sections.idList->Bytes()), expected.idList);
        }
        EXPECT_EQ(copy(sections.linkInfoBytes), expected.linkInfo);
        std::vector<std::size_t> offsets, expectedOffsets;
        for (const linkformat::DataBlock& block : *sections.blocks)
            offsets.push_back(block.offset);
        for (const testsupport::LinkSections::Block& block : expected.blocks)
            expectedOffsets.push_back(block.offset);
        EXPECT_EQ(offsets, expectedOffsets);
        if (expected.terminalEnd != 0) {
            EXPECT_EQ(sections.overlayOffset, expected.terminalEnd);
        }
    }
}

}  // namespace
}  // namespace viewtest
