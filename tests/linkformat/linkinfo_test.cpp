// The LinkInfo view: the header's fields, the volume, the network part, the
// ANSI or Unicode choice by header size, and the path the structure names.
#include <gtest/gtest.h>

#include "linkformat/linkinfo.h"
#include "viewbytes.h"

namespace viewtest {
namespace {

using linkformat::LinkInfoView;
using linkformat::NetworkView;
using linkformat::TextAt;
using linkformat::VolumeView;

// The structure with its size computed: the header fields after the size, then the rest.
Bytes LinkInfo(const Bytes& afterSize) { return Cat({U32(4 + afterSize.size()), afterSize}); }

std::u16string Text(const std::optional<TextAt>& text) { return text ? text->Terminated().value_or(u"<none>") : u"<empty>"; }

// A local path in the shorter header: volume at 28, base path after it, suffix last.
Bytes LocalAnsi(const std::string& base, const std::string& suffix)
{
    const Bytes volume = Cat({U32(0x11), U32(3), U32(0x1234ABCD), U32(0x10), Narrow("")});
    const std::size_t baseOffset = 28 + volume.size();
    const std::size_t suffixOffset = baseOffset + base.size() + 1;
    return LinkInfo(Cat({U32(0x1C), U32(1), U32(28), U32(baseOffset), U32(0), U32(suffixOffset), volume, Narrow(base),
                         Narrow(suffix)}));
}

TEST(LinkInfoView, LocalPathInTheShorterHeader)
{
    const Bytes bytes = LocalAnsi("C:\\Windows", "notepad.exe");
    std::optional<LinkInfoView> info = LinkInfoView::Read(View(bytes));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Size(), bytes.size());
    EXPECT_FALSE(info->HasUnicodeOffsets());
    EXPECT_EQ(info->LocalBasePathOffsetUnicode(), DWORD{0});
    EXPECT_TRUE(info->HasVolumeAndLocalBasePath());
    EXPECT_FALSE(info->Network());
    std::optional<VolumeView> volume = info->Volume();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->DriveType(), DWORD{3});
    EXPECT_EQ(volume->SerialNumber(), DWORD{0x1234ABCD});
    std::optional<VolumeView::Label> label = volume->VolumeLabel();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->present);
    EXPECT_EQ(Text(label->text), u"");
    EXPECT_EQ(Text(**info->LocalBasePath()), u"C:\\Windows");
    EXPECT_EQ(Text(**info->CommonPathSuffix()), u"notepad.exe");
    EXPECT_EQ(info->Path(), u"C:\\Windows\\notepad.exe");
}

TEST(LinkInfoView, UnicodeOffsetsWinInTheLongerHeader)
{
    // Header of 36 bytes: the Unicode offsets at 28 and 32 point at UTF-16 text.
    const Bytes ansiBase = Narrow("C:\\?"), wideBase = Wide("C:\\\xE2\x82\xAC"), wideSuffix = Wide("f");
    const std::size_t ansiOffset = 36, wideOffset = ansiOffset + ansiBase.size() + 1;
    const Bytes bytes = LinkInfo(Cat({U32(0x24), U32(1), U32(0), U32(ansiOffset), U32(0), U32(ansiOffset + 4),
                                      U32(wideOffset), U32(wideOffset + wideBase.size()), ansiBase, Narrow(""),
                                      wideBase, wideSuffix}));
    std::optional<LinkInfoView> info = LinkInfoView::Read(View(bytes));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->HasUnicodeOffsets());
    EXPECT_FALSE(info->Volume());  // announced, at offset 0
    EXPECT_EQ(Text(**info->LocalBasePath()), u"C:\\\u20AC");
    EXPECT_EQ(info->Path(), u"C:\\\u20AC\\f");

    // The longer header announced, its Unicode offsets cut off: the dump shows a cut.
    const Bytes cut = LinkInfo(Cat({U32(0x24), U32(1), U32(0), U32(0), U32(0), U32(0)}));
    info = LinkInfoView::Read(View(cut));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->LocalBasePath());
    EXPECT_FALSE(info->CommonPathSuffix());
    EXPECT_EQ(info->Path(), u"");
}

TEST(LinkInfoView, NetworkShare)
{
    const Bytes network = Cat({U32(0x14 + 12 + 4), U32(linkformat::ValidDevice | linkformat::ValidNetType), U32(0x14), U32(0x14 + 12),
                               U32(0x00020000), Narrow("\\\\srv\\share"), Narrow("Z:")});
    const Bytes bytes = LinkInfo(Cat({U32(0x1C), U32(2), U32(0), U32(0), U32(28), U32(28 + network.size()), network,
                                      Narrow("dir\\file.txt")}));
    std::optional<LinkInfoView> info = LinkInfoView::Read(View(bytes));
    ASSERT_TRUE(info);
    std::optional<NetworkView> share = info->Network();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->Flags(), DWORD{3});
    EXPECT_EQ(share->ProviderType(), DWORD{0x00020000});
    EXPECT_FALSE(share->HasUnicodeNames());
    EXPECT_EQ(Text(share->NetName()->text), u"\\\\srv\\share");
    EXPECT_EQ(Text(share->DeviceName()->text), u"Z:");
    EXPECT_EQ(info->Path(), u"\\\\srv\\share\\dir\\file.txt");
}

struct PathCase {
    const char* name;
    Bytes bytes;
    bool readable;     // LinkInfoView::Read gives a view
    std::u16string path;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class LinkInfoPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(LinkInfoPaths, NameOnlyWhatTheStructureHolds)
{
    const PathCase& c = GetParam();
    std::optional<LinkInfoView> info = LinkInfoView::Read(View(c.bytes));
    ASSERT_EQ(info.has_value(), c.readable);
    if (info) {
        EXPECT_EQ(info->Path(), c.path);
    }
}

Bytes WithSize(Bytes bytes, DWORD size)
{
    bytes[0] = static_cast<BYTE>(size);
    bytes[1] = static_cast<BYTE>(size >> 8);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    LinkInfoView, LinkInfoPaths,
    ::testing::Values(
        PathCase{"Local", LocalAnsi("C:\\", "x"), true, u"C:\\x"},
        PathCase{"NoSuffix", LocalAnsi("C:\\dir", ""), true, u"C:\\dir"},
        PathCase{"ShorterThanItsHeader", Zeros(27), false, u""},
        PathCase{"SizePastTheBytes", WithSize(LocalAnsi("C:\\", "x"), 200), false, u""},
        // The size says less than the bytes hold: the suffix lies outside.
        PathCase{"SizeCutsTheSuffix", WithSize(LocalAnsi("C:\\", "x"), 28 + 17 + 4), true, u""},
        PathCase{"HeaderSizeTooSmall", LinkInfo(Cat({U32(0x10), U32(1), Zeros(20), Narrow("C:\\")})), true, u""},
        PathCase{"OffsetInsideTheHeader", LinkInfo(Cat({U32(0x1C), U32(1), U32(0), U32(8), U32(0), U32(0)})), true,
                 u""},
        PathCase{"BasePathUnterminated",
                 LinkInfo(Cat({U32(0x1C), U32(1), U32(0), U32(28), U32(0), U32(0), Narrow("C:\\a", false)})), true, u""},
        PathCase{"NeitherPart", LinkInfo(Cat({U32(0x1C), U32(0), Zeros(16)})), true, u""}));

TEST(LinkInfoView, OffsetTextChoosesByTheFixedPart)
{
    const Bytes bytes = Cat({Zeros(8), Narrow("ab"), Wide("cd")});
    EXPECT_EQ(Text(linkformat::OffsetText(View(bytes), 8, 8, 11)), u"cd");
    EXPECT_EQ(Text(linkformat::OffsetText(View(bytes), 8, 8, 0)), u"ab");
    // A Unicode offset inside the fixed part falls back to the ANSI one.
    EXPECT_EQ(Text(linkformat::OffsetText(View(bytes), 8, 8, 4)), u"ab");
    EXPECT_EQ(Text(linkformat::OffsetText(View(bytes), 8, 4, 0)), u"<empty>");
    // Past the end: the text's bytes are empty, and it has no NUL.
    EXPECT_EQ(Text(linkformat::OffsetText(View(bytes), 8, 100, 0)), u"<none>");
}

TEST(LinkInfoView, VolumeLabels)
{
    const Bytes ansi = Cat({U32(0x15), U32(2), U32(7), U32(0x10), Narrow("DATA")});
    EXPECT_EQ(Text(VolumeView(View(ansi)).VolumeLabel()->text), u"DATA");
    const Bytes unicode = Cat({U32(0x1E), U32(2), U32(7), U32(0x14), U32(0x18), Narrow("?", true), Zeros(2),
                               Wide("\xC3\x89T\xC3\x89")});
    EXPECT_EQ(Text(VolumeView(View(unicode)).VolumeLabel()->text), u"\u00C9T\u00C9");
    // The UTF-16 label announced at offset 0: no label at all.
    const Bytes none = Cat({U32(0x14), U32(2), U32(7), U32(0x14), U32(0)});
    EXPECT_FALSE(VolumeView(View(none)).VolumeLabel()->present);
    // Cut before the Unicode offset.
    const Bytes cut = Cat({U32(0x14), U32(2), U32(7), U32(0x14)});
    EXPECT_FALSE(VolumeView(View(cut)).VolumeLabel());
    EXPECT_FALSE(VolumeView(View(Zeros(10))).SerialNumber());
}

}  // namespace
}  // namespace viewtest
