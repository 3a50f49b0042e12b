/*
 * Assembles a compound file in memory from named streams, and can take a stream out of the result
 * again. Building first counts the sectors of every region, which fixes where each one starts, and
 * only then allocates the file and writes header, directory entries and stream bytes. The FAT and
 * MiniFAT are filled as tables along the way and copied into the file last. Streams below 4,096
 * bytes live in the mini stream, and building, removal and the header must agree on that limit.
 * Removal works from the offsets and sector numbers that building recorded in the layout.
 */
#include "compoundbuild.h"

#include <algorithm>

namespace compoundbuild {

namespace {

constexpr unsigned EndOfChain = 0xFFFFFFFE;
constexpr unsigned FreeSector = 0xFFFFFFFF;
constexpr unsigned FatSector = 0xFFFFFFFD;
// Same value as FreeSector, but used in directory entries for a sibling or child that is not
// there.
constexpr unsigned NoStream = 0xFFFFFFFF;

// Rounds up: with a unit of 64, 0 bytes take 0 units, 64 take 1 and 65 take 2.
unsigned Units(size_t size, unsigned unit) { return static_cast<unsigned>((size + unit - 1) / unit); }

// Links consecutive sectors: first 4 and count 3 give 4 to 5, 5 to 6, and 6 the end mark. A count
// of 0 changes nothing, so callers need not test for empty regions.
void PutChain(std::vector<unsigned>& table, unsigned first, unsigned count)
{
    for (unsigned index = 0; index < count; ++index)
        table[first + index] = index + 1 < count ? first + index + 1 : EndOfChain;
}

// Fills one 128-byte entry; fields it does not set keep the zeros of the new file. The name may
// have at most 31 units, as its length field follows at byte 64.
void PutEntry(Bytes& file, unsigned offset, const std::u16string& name, unsigned type, unsigned right, unsigned child,
              unsigned start, unsigned size)
{
    for (size_t index = 0; index < name.size(); ++index) {
        file[offset + 2 * index] = static_cast<unsigned char>(name[index]);
        file[offset + 2 * index + 1] = static_cast<unsigned char>(name[index] >> 8);
    }
    // The length is in bytes and counts the NUL: 22 for the ten characters of "Root Entry".
    file[offset + 64] = static_cast<unsigned char>(2 * (name.size() + 1));
    file[offset + 66] = static_cast<unsigned char>(type);
    file[offset + 67] = 1;  // black
    SetU32(file, offset + 68, NoStream);
    SetU32(file, offset + 72, right);
    SetU32(file, offset + 76, child);
    SetU32(file, offset + 116, start);
    SetU32(file, offset + 120, size);
}

}  // namespace

void SetU32(Bytes& bytes, unsigned offset, unsigned value)
{
    for (int index = 0; index < 4; ++index)
        bytes[offset + index] = static_cast<unsigned char>(value >> (8 * index));
}

unsigned GetU32(const Bytes& bytes, unsigned offset)
{
    // The top byte is made unsigned first, because 0x80 or more shifted by 24 does not fit in an
    // int.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<unsigned>(bytes[offset + 3]) << 24;
}

// The FAT must fit in the 109 sectors that the header can list, as no further list is written.
Layout Build(const std::vector<Stream>& streams, unsigned majorVersion)
{
    Layout layout;
    const unsigned SectorSize = majorVersion == 4 ? 4096 : 512;
    const unsigned PerFatSector = SectorSize / 4;
    const unsigned PerDirectorySector = SectorSize / 128;
    layout.sectorSize = SectorSize;
    unsigned miniSectors = 0;
    unsigned bigSectors = 0;
    for (const Stream& stream : streams) {
        // 4,095 bytes become 64 mini sectors, 4,096 bytes eight sectors of 512.
        const bool mini = stream.bytes.size() < 4096;
        const unsigned count = Units(stream.bytes.size(), mini ? 64 : SectorSize);
        // Counted from the start of its region for now; the start of the big streams is not known
        // until all are counted.
        layout.firstSectors.push_back(mini ? miniSectors : bigSectors);
        layout.sectorCounts.push_back(count);
        (mini ? miniSectors : bigSectors) += count;
    }
    // The extra entry is the root: three streams fill one 512-byte sector, a fourth needs another.
    const unsigned directorySectors = Units(streams.size() + 1, PerDirectorySector);
    const unsigned miniFatSectors = Units(miniSectors, PerFatSector);
    const unsigned miniStreamSectors = Units(miniSectors * 64, SectorSize);
    const unsigned others = directorySectors + miniFatSectors + miniStreamSectors + bigSectors;
    unsigned fatSectors = 1;
    // The FAT also describes its own sectors. With 128 entries each, 127 other sectors fit in one,
    // but 128 others need two.
    while (fatSectors * PerFatSector < fatSectors + others)
        ++fatSectors;
    const unsigned directory = fatSectors;
    const unsigned miniFat = directory + directorySectors;
    layout.miniStreamSector = miniFat + miniFatSectors;
    const unsigned big = layout.miniStreamSector + miniStreamSectors;
    const unsigned total = big + bigSectors;

    Bytes& file = layout.file;
    // The additional sector is the header, which SectorOffset skips too.
    file.assign((total + 1) * SectorSize, 0);
    const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(std::begin(signature), std::end(signature), file.begin());
    file[24] = 0x3E;  // minor version
    file[26] = static_cast<unsigned char>(majorVersion);
    file[28] = 0xFE;
    file[29] = 0xFF;
    // Sizes are stored as powers of two: 12 for 4,096 and 9 for 512, and below 6 for mini sectors
    // of 64.
    file[30] = majorVersion == 4 ? 12 : 9;
    if (majorVersion == 4)
        SetU32(file, 40, directorySectors);
    file[32] = 6;
    SetU32(file, 44, fatSectors);
    SetU32(file, 48, directory);
    SetU32(file, 56, 4096);
    SetU32(file, 60, miniFatSectors ? miniFat : EndOfChain);
    SetU32(file, 64, miniFatSectors);
    SetU32(file, 68, EndOfChain);
    // The FAT lies in the file's first sectors, so each index is also the sector number.
    for (unsigned index = 0; index < 109; ++index)
        SetU32(file, 76 + 4 * index, index < fatSectors ? index : FreeSector);

    std::vector<unsigned> fat(fatSectors * PerFatSector, FreeSector);
    for (unsigned index = 0; index < fatSectors; ++index)
        fat[index] = FatSector;
    PutChain(fat, directory, directorySectors);
    PutChain(fat, miniFat, miniFatSectors);
    PutChain(fat, layout.miniStreamSector, miniStreamSectors);
    std::vector<unsigned> miniFatTable(miniFatSectors * PerFatSector, FreeSector);

    for (unsigned entry = 0; entry <= streams.size(); ++entry)
        layout.entryOffsets.push_back(layout.SectorOffset(directory + entry / PerDirectorySector) +
                                      entry % PerDirectorySector * 128);
    PutEntry(file, layout.entryOffsets[0], u"Root Entry", 5, NoStream, streams.empty() ? NoStream : 1,
             miniStreamSectors ? layout.miniStreamSector : EndOfChain, miniSectors * 64);
    for (unsigned index = 0; index < streams.size(); ++index) {
        const Stream& stream = streams[index];
        const bool mini = stream.bytes.size() < 4096;
        // A reference, so that adding `big` below turns the recorded number into a real sector of
        // the file. Mini streams keep their mini sector number.
        unsigned& first = layout.firstSectors[index];
        if (mini)
            PutChain(miniFatTable, first, layout.sectorCounts[index]);
        else
            PutChain(fat, first += big, layout.sectorCounts[index]);
        const unsigned at = mini ? layout.MiniSectorOffset(first) : layout.SectorOffset(first);
        std::copy(stream.bytes.begin(), stream.bytes.end(), file.begin() + at);
        // Stream `index` has entry `index + 1`, so the next sibling is entry `index + 2`.
        const unsigned right = index + 1 < streams.size() ? index + 2 : NoStream;
        PutEntry(file, layout.entryOffsets[index + 1], stream.name, 2, right, NoStream,
                 stream.bytes.empty() ? EndOfChain : first, static_cast<unsigned>(stream.bytes.size()));
    }
    // The tables are written only now, since the loop above was still adding the streams' chains.
    layout.fatOffset = layout.SectorOffset(0);
    for (unsigned index = 0; index < fat.size(); ++index)
        SetU32(file, layout.fatOffset + 4 * index, fat[index]);
    layout.miniFatOffset = layout.SectorOffset(miniFat);
    for (unsigned index = 0; index < miniFatTable.size(); ++index)
        SetU32(file, layout.miniFatOffset + 4 * index, miniFatTable[index]);
    return layout;
}

void RemoveStream(Layout& layout, unsigned index, bool wipeEntry)
{
    Bytes& file = layout.file;
    const unsigned entry = layout.entryOffsets[index + 1];
    // The link that leads here: the root's child field for the first stream, otherwise the right
    // sibling field of the stream before, which must still be linked itself.
    const unsigned before = index == 0 ? layout.entryOffsets[0] + 76 : layout.entryOffsets[index] + 72;
    SetU32(file, before, GetU32(file, entry + 72));
    // Read before the entry is wiped, which would clear the size.
    const bool mini = GetU32(file, entry + 120) < 4096;
    if (wipeEntry)
        std::fill_n(file.begin() + entry, 128, 0);
    else
        file[entry + 66] = 0;
    const unsigned table = mini ? layout.miniFatOffset : layout.fatOffset;
    for (unsigned sector = 0; sector < layout.sectorCounts[index]; ++sector)
        SetU32(file, table + 4 * (layout.firstSectors[index] + sector), FreeSector);
}

}  // namespace compoundbuild
