// The links carved from a jump list's free space: compound files built byte by
// byte with streams removed as a careless writer removes them, links left in
// slack and in allocated streams, and the real jump lists.
#include "inspect/jumplists/recoveredlinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "comref.h"
#include "compoundbuild.h"
#include "linkbuild.h"
#include "ole32/compoundfile.h"
#include "testsupport.h"

namespace {

using compoundbuild::Build;
using compoundbuild::Layout;
using compoundbuild::RemoveStream;
using compoundbuild::SetU32;
using linkbuild::operator+;
using testsupport::Bytes;
using testsupport::Ref;

constexpr unsigned HasName = 0x04;
constexpr unsigned IsUnicode = 0x80;
constexpr unsigned NoStream = 0xFFFFFFFF;
constexpr unsigned FreeSector = 0xFFFFFFFF;

// A whole link: the header, a name and a block of `blockData`, the terminal block.
Bytes Link(const std::string& name, const Bytes& blockData = Bytes(40, 0x5A))
{
    return linkbuild::Header(HasName | IsUnicode) + linkbuild::WideSection(name) +
           linkbuild::Block(0xA0001234, blockData) + linkbuild::TerminalBlock();
}

std::vector<RecoveredLink> Recover(const Bytes& file)
{
    Ref<IStorage> root;
    EXPECT_EQ(ole32::OpenCompoundFile(file.data(), file.size(), root.put(), nullptr), S_OK);
    if (!root)
        return {};
    Ref<ole32::ICompoundFileLayout> layout;
    EXPECT_EQ(root->QueryInterface(ole32::IID_ICompoundFileLayout, layout.putVoid()), S_OK);
    return FindRecoveredLinks(file.data(), file.size(), *layout.get());
}

std::string Describe(const std::vector<RecoveredLink>& links)
{
    std::string text;
    for (const RecoveredLink& link : links)
        text += std::string(link.from) + " at " + std::to_string(link.offset) + " of " + std::to_string(link.size) +
                "\n";
    return text;
}

unsigned StartOffset(const Layout& layout, unsigned index, bool mini)
{
    return mini ? layout.MiniSectorOffset(layout.firstSectors[index]) : layout.SectorOffset(layout.firstSectors[index]);
}

Bytes FileBytes(const Bytes& file, std::size_t offset, std::size_t size)
{
    return Bytes(file.begin() + offset, file.begin() + offset + size);
}

struct RemovedCase {
    bool mini;
    bool wipeEntry;
    const char* from;
};

// The removed stream holds a link with another link inside one of its blocks,
// then a second link: the two come back, where the stream began, and the one
// inside is part of the first. An entry left in the directory names the old
// stream; a wiped one leaves only the free space.
TEST(RecoveredLinks, TheLinksOfARemovedStreamComeBack)
{
    const Bytes outer = Link("outer", Link("inner"));
    const Bytes second = Link("second");
    for (const RemovedCase& removed : {RemovedCase{true, false, "unused_directory_entry"},
                                       RemovedCase{true, true, "free_mini_sector"},
                                       RemovedCase{false, false, "unused_directory_entry"},
                                       RemovedCase{false, true, "free_sector"}}) {
        SCOPED_TRACE(std::string(removed.mini ? "mini stream, " : "sectors, ") + removed.from);
        Bytes content = outer + second;
        if (!removed.mini)
            content.resize(5000, 0);
        Layout layout = Build({{u"1", Bytes(300, 0x11)}, {u"2", content}, {u"3", Bytes(300, 0x33)}});
        RemoveStream(layout, 1, removed.wipeEntry);

        const std::vector<RecoveredLink> links = Recover(layout.file);
        ASSERT_EQ(links.size(), 2u) << Describe(links);
        const std::size_t at = StartOffset(layout, 1, removed.mini);
        EXPECT_EQ(links[0].offset, at);
        EXPECT_EQ(links[0].size, outer.size());
        EXPECT_EQ(links[0].bytes, outer);
        EXPECT_EQ(links[1].offset, at + outer.size());
        EXPECT_EQ(links[1].bytes, second);
        for (const RecoveredLink& link : links) {
            EXPECT_STREQ(link.from, removed.from);
            EXPECT_EQ(FileBytes(layout.file, link.offset, link.size), link.bytes);
        }
    }
}

// A free run of mini sectors goes on in the mini stream's next sector, which
// lies elsewhere in the file: the link that crosses is gathered in the mini
// stream's order and reported at the offset of its first byte.
TEST(RecoveredLinks, AFreeMiniRunIsReadAcrossSectorsApartInTheFile)
{
    const Bytes link = Link("crossing");
    ASSERT_GT(link.size(), 64u);
    for (bool wipeEntry : {false, true}) {
        SCOPED_TRACE(wipeEntry ? "entry wiped" : "entry unused");
        // "a" fills the mini stream's first sector but its last mini sector,
        // where the link starts; the link goes on in its second sector.
        Layout layout = Build({{u"a", Bytes(448, 0x11)}, {u"2", link}, {u"big", Bytes(5000, 0xB1)}});
        Bytes& file = layout.file;
        // The mini stream's second sector trades places with the big stream's last.
        const unsigned mini = layout.miniStreamSector;
        const unsigned last = layout.firstSectors[2] + layout.sectorCounts[2] - 1;
        std::swap_ranges(file.begin() + layout.SectorOffset(mini + 1), file.begin() + layout.SectorOffset(mini + 2),
                         file.begin() + layout.SectorOffset(last));
        SetU32(file, layout.fatOffset + 4 * mini, last);
        SetU32(file, layout.fatOffset + 4 * last, 0xFFFFFFFE);
        SetU32(file, layout.fatOffset + 4 * (last - 1), mini + 1);
        SetU32(file, layout.fatOffset + 4 * (mini + 1), 0xFFFFFFFE);
        RemoveStream(layout, 1, wipeEntry);

        const std::size_t at = layout.SectorOffset(mini) + 448;
        ASSERT_NE(FileBytes(file, at, link.size()), link);
        const std::vector<RecoveredLink> links = Recover(file);
        ASSERT_EQ(links.size(), 1u) << Describe(links);
        EXPECT_EQ(links[0].offset, at);
        EXPECT_EQ(links[0].size, link.size());
        EXPECT_EQ(links[0].bytes, link);
        EXPECT_STREQ(links[0].from, wipeEntry ? "free_mini_sector" : "unused_directory_entry");
    }
}

TEST(RecoveredLinks, ALinkInAStreamsSlackComesBack)
{
    const Bytes link = Link("slack");
    // Nine sectors, the last holding 100 bytes of the stream.
    Layout layout = Build({{u"1", Bytes(4196, 0x22)}});
    const std::size_t at = layout.SectorOffset(layout.firstSectors[0] + 8) + 100 + 12;
    std::copy(link.begin(), link.end(), layout.file.begin() + at);

    const std::vector<RecoveredLink> links = Recover(layout.file);
    ASSERT_EQ(links.size(), 1u) << Describe(links);
    EXPECT_EQ(links[0].offset, at);
    EXPECT_EQ(links[0].bytes, link);
    EXPECT_STREQ(links[0].from, "stream_slack");
}

// A link that is a stream's, even where an unused entry's old stream began,
// is no recovered link; nor is one whose free run ends before its terminal block.
TEST(RecoveredLinks, NoLinkOfAnAllocatedStreamNorACutOne)
{
    const Bytes link = Link("live");
    for (bool mini : {true, false}) {
        SCOPED_TRACE(mini ? "mini stream" : "sectors");
        Bytes content = link;
        if (!mini)
            content.resize(5000, 0);
        Layout layout = Build({{u"1", content}, {u"2", Bytes(300, 0x33)}});
        // The directory's fourth entry, unused, once held a stream where "1" is now.
        const unsigned unused = layout.entryOffsets[0] + 3 * 128;
        layout.file[unused] = '3';
        layout.file[unused + 64] = 4;
        SetU32(layout.file, unused + 116, layout.firstSectors[0]);
        SetU32(layout.file, unused + 120, static_cast<unsigned>(content.size()));
        EXPECT_EQ(Recover(layout.file).size(), 0u) << Describe(Recover(layout.file));
    }

    // The link's 200-byte block runs on past the free mini sectors (or
    // sectors) into the next stream's.
    const Bytes cut = linkbuild::Header(0) + linkbuild::FilledBlock(0xA0001234, 200) + linkbuild::TerminalBlock();
    for (bool mini : {true, false}) {
        SCOPED_TRACE(mini ? "cut in mini sectors" : "cut in sectors");
        Bytes content(mini ? 0 : 5120 - 150, 0);
        content.insert(content.end(), cut.begin(), cut.begin() + 150);
        Layout layout = Build({{u"1", content}, {u"2", Bytes(mini ? 300 : 5000, 0x44)}});
        RemoveStream(layout, 0, false);
        const std::vector<RecoveredLink> links = Recover(layout.file);
        EXPECT_TRUE(links.empty()) << Describe(links);
    }
}

// The sectors of a real jump list of version 3, read as far as these tests
// need: the FAT from the header's first entries, the chains of the directory
// and the MiniFAT.
class RealFile {
public:
    explicit RealFile(Bytes bytes) : bytes_(std::move(bytes)) {}
    Bytes& bytes() { return bytes_; }
    unsigned U32(std::size_t offset) const { return compoundbuild::GetU32(bytes_, static_cast<unsigned>(offset)); }
    static std::size_t SectorOffset(unsigned sector) { return (sector + 1) * 512ull; }
    unsigned Next(unsigned sector) const
    {
        return U32(SectorOffset(U32(76 + 4 * (sector / 128))) + 4 * (sector % 128));
    }
    std::vector<unsigned> Chain(unsigned sector) const
    {
        std::vector<unsigned> chain;
        for (; sector < 0xFFFFFFFA && chain.size() < bytes_.size() / 512; sector = Next(sector))
            chain.push_back(sector);
        return chain;
    }
    // Each directory entry's offset.
    std::vector<std::size_t> Entries() const
    {
        std::vector<std::size_t> entries;
        for (unsigned sector : Chain(U32(48)))
            for (unsigned at = 0; at < 512; at += 128)
                entries.push_back(SectorOffset(sector) + at);
        return entries;
    }
    // Where the MiniFAT's entry for a mini sector lies.
    std::size_t MiniFatEntry(unsigned miniSector) const
    {
        return SectorOffset(Chain(U32(60)).at(miniSector / 128)) + 4 * (miniSector % 128);
    }

private:
    Bytes bytes_;
};

Bytes StreamOf(const Bytes& file, const std::u16string& name)
{
    Ref<IStorage> root;
    EXPECT_EQ(ole32::OpenCompoundFile(file.data(), file.size(), root.put(), nullptr), S_OK);
    Ref<IStream> stream;
    EXPECT_EQ(root->OpenStream(reinterpret_cast<const WCHAR*>(name.c_str()), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                               0, stream.put()),
              S_OK);
    Bytes bytes(8192);
    ULONG read = 0;
    EXPECT_EQ(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read), S_OK);
    bytes.resize(read);
    return bytes;
}

// Each real jump list holds a link header only in its link streams (counted
// by hand against olecfinfo's list of streams): none gives a recovered link.
// With a link stream removed, its link comes back whole.
TEST(RecoveredLinksRealFiles, TheRealJumpListsHoldNoneUntilAStreamIsRemoved)
{
    for (const auto& found : testsupport::fs::recursive_directory_iterator(testsupport::FixturesDir() / "jumplists")) {
        if (found.path().extension() != ".automaticDestinations-ms")
            continue;
        SCOPED_TRACE(found.path().string());
        RealFile real(testsupport::ReadBytes(found.path()));
        EXPECT_TRUE(Recover(real.bytes()).empty()) << Describe(Recover(real.bytes()));

        // A link stream with one child at most in the directory's tree,
        // replaced by it in its parent, marked unused, its mini sectors freed.
        const std::vector<std::size_t> entries = real.Entries();
        bool removed = false;
        for (unsigned index = 1; !removed && index < entries.size(); ++index) {
            const std::size_t entry = entries[index];
            const unsigned left = real.U32(entry + 68);
            const unsigned right = real.U32(entry + 72);
            const bool linkStream = real.bytes()[entry + 66] == 2 && real.bytes()[entry] != 'D';
            if (!linkStream || (left != NoStream && right != NoStream) || real.U32(entry + 120) >= 4096)
                continue;
            std::u16string name;
            for (std::size_t at = entry; real.bytes()[at] != 0; at += 2)
                name.push_back(static_cast<char16_t>(real.bytes()[at] | real.bytes()[at + 1] << 8));
            const Bytes link = StreamOf(real.bytes(), name);
            for (std::size_t parent : entries)
                for (std::size_t field : {68, 72, 76})
                    if (real.U32(parent + field) == index)
                        SetU32(real.bytes(), static_cast<unsigned>(parent + field), left != NoStream ? left : right);
            real.bytes()[entry + 66] = 0;
            const unsigned first = real.U32(entry + 116);
            unsigned next = first;
            for (unsigned count = 0; count < (link.size() + 63) / 64; ++count) {
                const std::size_t at = real.MiniFatEntry(next);
                next = real.U32(at);
                SetU32(real.bytes(), static_cast<unsigned>(at), FreeSector);
            }
            const std::vector<RecoveredLink> links = Recover(real.bytes());
            ASSERT_EQ(links.size(), 1u) << Describe(links);
            EXPECT_STREQ(links[0].from, "unused_directory_entry");
            EXPECT_EQ(links[0].bytes, link);
            removed = true;
        }
        // All but the empty one have a link stream.
        EXPECT_EQ(removed, real.bytes().size() > 1536);
    }
}

}  // namespace
