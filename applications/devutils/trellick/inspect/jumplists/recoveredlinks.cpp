#include "recoveredlinks.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "linkformat/header.h"
#include "linkformat/linkfile.h"
#include "linkformat/linklayout.h"

namespace {

// Free bytes of one kind, in order, as the pieces of the file they lie in.
struct Region {
    ole32::FileRun pieces;
    const char* from;
};

// The part of `run` from the file offset `start` on, `size` bytes at most;
// nothing when `start` lies in none of its pieces.
ole32::FileRun RunFrom(const ole32::FileRun& run, ULONGLONG start, ULONGLONG size)
{
    ole32::FileRun rest;
    bool started = false;
    for (const ole32::FileExtent& piece : run) {
        if (!started && (start < piece.offset || start - piece.offset >= piece.size))
            continue;
        const ULONGLONG offset = started ? piece.offset : start;
        started = true;
        const ULONGLONG length = std::min(piece.offset + piece.size - offset, size);
        if (length == 0)
            break;
        rest.push_back({offset, length});
        size -= length;
    }
    return rest;
}

// The old stream of an unused entry (one marked unused, whose type is gone,
// or a stream's that no storage reaches), where its bytes are free now: from
// its first (mini) sector on through the free run that holds it, no further
// than its old size. Its bytes elsewhere (taken by a stream since) are not
// its own any more.
ole32::FileRun OldStream(const ole32::UnusedDirectoryEntry& entry, const ole32::CompoundFileFreeSpace& space)
{
    if (!entry.startInFile || entry.size == 0 || (entry.type != 0 && entry.type != STGTY_STREAM))
        return {};
    if (entry.inMiniStream) {
        for (const ole32::FileRun& run : space.freeMiniSectors)
            if (ole32::FileRun rest = RunFrom(run, entry.startOffset, entry.size); !rest.empty())
                return rest;
        return {};
    }
    for (const ole32::FileExtent& run : space.freeSectors)
        if (ole32::FileRun rest = RunFrom({run}, entry.startOffset, entry.size); !rest.empty())
            return rest;
    return {};
}

// The regions in the order in which they claim a link found in more than one.
// An unused entry's old stream comes first: it says which stream held the
// link, and its bytes lie in free sectors or free mini sectors. Free mini
// sectors come before slack: past the mini stream's end its last sector's
// slack holds free mini sectors, and the mini sector is what held the link.
// Slack and free sectors never share bytes.
std::vector<Region> Regions(const ole32::CompoundFileFreeSpace& space)
{
    std::vector<Region> regions;
    for (const ole32::UnusedDirectoryEntry& entry : space.unusedEntries)
        if (ole32::FileRun old = OldStream(entry, space); !old.empty())
            regions.push_back({std::move(old), "unused_directory_entry"});
    for (const ole32::FileRun& run : space.freeMiniSectors)
        regions.push_back({run, "free_mini_sector"});
    for (const ole32::StreamSlack& slack : space.slack)
        regions.push_back({{slack.extent}, "stream_slack"});
    for (const ole32::FileExtent& run : space.freeSectors)
        regions.push_back({{run}, "free_sector"});
    return regions;
}

// Whether the list of blocks that starts at a position of the region reaches
// a terminal block. Candidates that overlap meet in the same blocks (a
// header's size, 76, reads as a block's), so each position's outcome is
// kept: every block start of the region is followed once, and a candidate
// whose blocks cannot end well is passed over before its whole walk.
class BlockListEnds {
public:
    explicit BlockListEnds(const linkformat::BoundedBytes& bytes) : bytes_(bytes) {}

    bool ReachesTerminal(std::size_t at)
    {
        // Kept from the region's first candidate on: most regions hold none.
        if (known_.empty())
            known_.assign(bytes_.size(), Unknown);
        // Follow the blocks to a known outcome or the end, then mark the way with it.
        std::size_t stop = at;
        BYTE outcome = Broken;
        while (stop < bytes_.size()) {
            if (known_[stop] != Unknown) {
                outcome = known_[stop];
                break;
            }
            const std::optional<DWORD> size = bytes_.U32(stop);
            using linkformat::BlockSizeKind;
            const BlockSizeKind kind = size ? linkformat::ClassifyBlockSize(*size) : BlockSizeKind::TooSmall;
            if (kind != BlockSizeKind::Block || *size > bytes_.size() - stop) {
                outcome = kind == BlockSizeKind::Terminal ? Terminal : Broken;
                break;
            }
            stop += *size;
        }
        for (std::size_t block = at; block != stop && block < bytes_.size(); block += *bytes_.U32(block))
            known_[block] = outcome;
        if (stop < bytes_.size())
            known_[stop] = outcome;
        return outcome == Terminal;
    }

private:
    enum : BYTE { Unknown, Terminal, Broken };
    linkformat::BoundedBytes bytes_;
    std::vector<BYTE> known_;
};

// The bytes from a candidate header first read to find where its blocks
// start, enough for the sections before them in most links; a link whose
// sections before its blocks are longer is read whole at once.
constexpr std::size_t SectionsWindow = 4096;

class Carver {
public:
    Carver(const BYTE* file, std::size_t size) : file_(file), size_(size) {}

    // Looks for links in the first `budget` bytes of the region; gives the
    // number of bytes looked through.
    std::size_t Scan(const Region& region, std::size_t budget);

    std::vector<RecoveredLink> TakeLinks() { return std::move(links_); }

private:
    // The region's pieces that lie in the file, and where each starts in the region.
    struct Pieces {
        ole32::FileRun extents;
        std::vector<std::size_t> starts;
        std::size_t size = 0;

        ULONGLONG FileOffset(std::size_t at) const
        {
            const std::size_t index = std::upper_bound(starts.begin(), starts.end(), at) - starts.begin() - 1;
            return extents[index].offset + (at - starts[index]);
        }
    };
    Pieces InFile(const ole32::FileRun& run, std::size_t budget) const;
    bool InsideFound(ULONGLONG offset) const;
    void AddFound(const Pieces& pieces, std::size_t at, std::size_t size);

    const BYTE* file_;
    std::size_t size_;
    std::vector<RecoveredLink> links_;
    std::map<ULONGLONG, ULONGLONG> found_;  // the file's bytes of the links found: start to end
};

Carver::Pieces Carver::InFile(const ole32::FileRun& run, std::size_t budget) const
{
    Pieces pieces;
    for (const ole32::FileExtent& extent : run) {
        if (extent.offset >= size_ || pieces.size >= budget)
            break;
        const std::size_t length = static_cast<std::size_t>(
            std::min<ULONGLONG>({extent.size, size_ - extent.offset, budget - pieces.size}));
        pieces.extents.push_back({extent.offset, length});
        pieces.starts.push_back(pieces.size);
        pieces.size += length;
    }
    return pieces;
}

bool Carver::InsideFound(ULONGLONG offset) const
{
    auto after = found_.upper_bound(offset);
    return after != found_.begin() && offset < std::prev(after)->second;
}

void Carver::AddFound(const Pieces& pieces, std::size_t at, std::size_t size)
{
    for (std::size_t index = 0; index < pieces.extents.size(); ++index) {
        const std::size_t start = std::max(at, pieces.starts[index]);
        const std::size_t pieceEnd = pieces.starts[index] + static_cast<std::size_t>(pieces.extents[index].size);
        const std::size_t end = std::min(at + size, pieceEnd);
        if (start < end)
            found_[pieces.FileOffset(start)] = pieces.FileOffset(start) + (end - start);
    }
}

std::size_t Carver::Scan(const Region& region, std::size_t budget)
{
    const Pieces pieces = InFile(region.pieces, budget);
    if (pieces.size < linkformat::LinkHeaderSize)
        return pieces.size;
    // Bytes of the file in one piece are read where they lie; others are
    // gathered in the region's order first.
    std::vector<BYTE> gathered;
    const BYTE* data = file_ + pieces.extents.front().offset;
    if (pieces.extents.size() > 1) {
        gathered.reserve(pieces.size);
        for (const ole32::FileExtent& extent : pieces.extents)
            gathered.insert(gathered.end(), file_ + extent.offset, file_ + extent.offset + extent.size);
        data = gathered.data();
    }
    const linkformat::BoundedBytes bytes(data, pieces.size);
    BlockListEnds blockListEnds(bytes);
    for (std::size_t at = 0; at + linkformat::LinkHeaderSize <= pieces.size; ++at) {
        const linkformat::BoundedBytes rest = bytes.From(at);
        if (!linkformat::HasShellLinkSignature(rest) || InsideFound(pieces.FileOffset(at)))
            continue;
        auto read = [&rest](std::size_t size) {
            return linkformat::ReadLinkFileSections(linkformat::BoundedBytes(rest.data(), std::min(rest.size(), size)));
        };
        const linkformat::LinkFileSections start = read(SectionsWindow);
        if (start.blocks && !blockListEnds.ReachesTerminal(at + start.blocks->BaseOffset()))
            continue;
        const linkformat::LinkFileSections sections =
            rest.size() <= SectionsWindow ? start : read(static_cast<std::size_t>(linkformat::MaxLinkFileBytes));
        if (sections.FirstDamage() || sections.blocksEnd.kind != linkformat::DataBlockListEnd::Terminal)
            continue;
        const std::size_t size = sections.overlayOffset;
        links_.push_back({static_cast<std::size_t>(pieces.FileOffset(at)), size, region.from,
                          std::vector<BYTE>(rest.data(), rest.data() + size)});
        AddFound(pieces, at, size);
        at += size - 1;
    }
    return pieces.size;
}

}  // namespace

std::vector<RecoveredLink> FindRecoveredLinks(const BYTE* file, std::size_t size, ole32::ICompoundFileLayout& layout)
{
    Carver carver(file, size);
    // No kind of region is looked through for more bytes than the file holds,
    // however many of its regions overlap (old streams may share sectors).
    const char* kind = nullptr;
    std::size_t budget = 0;
    for (const Region& region : Regions(layout.FreeSpace())) {
        if (kind == nullptr || std::strcmp(region.from, kind) != 0) {
            kind = region.from;
            budget = size;
        }
        budget -= carver.Scan(region, budget);
    }
    std::vector<RecoveredLink> links = carver.TakeLinks();
    std::sort(links.begin(), links.end(),
              [](const RecoveredLink& left, const RecoveredLink& right) { return left.offset < right.offset; });
    return links;
}
