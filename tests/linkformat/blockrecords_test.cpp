// Data block records as a program fills them and as the file stores them:
// the header and the published records' fields go little-endian, other bodies
// as they are, and back.
#include <gtest/gtest.h>

#include <cstring>

#include "linkformat/blockrecords.h"
#include "viewbytes.h"

namespace viewtest {
namespace {

TEST(BlockRecords, PathRecordIsStoredLittleEndian)
{
    EXP_SZ_LINK record{};
    record.cbSize = sizeof record;
    record.dwSignature = EXP_SZ_ICON_SIG;
    std::memcpy(record.szTarget, "%a%\\\xE9", 6);
    const std::u16string wide = u"%a%\\\u00E9\u263A";
    std::copy(wide.begin(), wide.end(), record.swzTarget);

    const linkformat::Bytes stored = linkformat::StoreBlockRecord(&record, record.cbSize);
    const Bytes expected = Cat({U32(788), U32(0xA0000007), Sized(Bytes{'%', 'a', '%', '\\', 0xE9}, 260),
                                Sized(Wide("%a%\\\xC3\xA9\xE2\x98\xBA"), 520)});
    EXPECT_EQ(stored, expected);

    const linkformat::DataBlock block = *linkformat::DataBlockListView(View(stored)).begin();
    EXP_SZ_LINK loaded{};
    linkformat::LoadBlockRecord(block, &loaded);
    EXPECT_EQ(loaded.cbSize, 788u);
    EXPECT_EQ(loaded.dwSignature, EXP_SZ_ICON_SIG);
    EXPECT_EQ(std::u16string(loaded.swzTarget), wide);
    EXPECT_STREQ(loaded.szTarget, "%a%\\\xE9");
}

TEST(BlockRecords, SpecialFolderAndOtherRecords)
{
    const DWORD folder[4] = {16, EXP_SPECIAL_FOLDER_SIG, 0x25, 0x1D};
    const linkformat::Bytes stored = linkformat::StoreBlockRecord(folder, 16);
    EXPECT_EQ(stored, Cat({U32(16), U32(0xA0000005), U32(0x25), U32(0x1D)}));
    DWORD loaded[4] = {};
    linkformat::LoadBlockRecord(*linkformat::DataBlockListView(View(stored)).begin(), loaded);
    EXPECT_EQ(loaded[2], 0x25u);
    EXPECT_EQ(loaded[3], 0x1Du);

    // A record whose layout is not the platform's: the header converted, the body as it is.
    struct {
        DATABLOCK_HEADER header;
        BYTE body[4];
    } other{{12, 0xA0000099}, {1, 2, 3, 4}};
    EXPECT_EQ(linkformat::StoreBlockRecord(&other, 12), Cat({U32(12), U32(0xA0000099), Bytes{1, 2, 3, 4}}));
    // A path record of another size is not read as one.
    EXP_SZ_LINK shortPath{};
    shortPath.cbSize = 20;
    shortPath.dwSignature = EXP_SZ_LINK_SIG;
    shortPath.szTarget[0] = 'x';
    EXPECT_EQ(linkformat::StoreBlockRecord(&shortPath, 20), Cat({U32(20), U32(0xA0000001), Sized(Bytes{'x'}, 12)}));
}

}  // namespace
}  // namespace viewtest
