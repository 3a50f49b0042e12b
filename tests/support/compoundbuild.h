// Compound files built byte by byte for the tests: version 3 (512-byte
// sectors) or 4 (4,096-byte sectors), the FAT in its first sectors, then the directory, the MiniFAT,
// the mini stream and the streams of 4,096 bytes or more. The layout is told,
// so that a test can damage one field of it.
#pragma once

#include <string>
#include <vector>

#include "testsupport.h"

namespace compoundbuild {

using testsupport::Bytes;

struct Stream {
    std::u16string name;
    Bytes bytes;
};

struct Layout {
    Bytes file;
    unsigned fatOffset = 0;                   // the first FAT sector's offset
    std::vector<unsigned> entryOffsets;       // each directory entry's (the root first)
    std::vector<unsigned> firstSectors;       // each stream's first sector (or mini sector)
    std::vector<unsigned> sectorCounts;       // the sectors (or mini sectors) of each
    unsigned miniFatOffset = 0;
    unsigned miniStreamSector = 0;            // the mini stream's first sector
    unsigned sectorSize = 512;
    unsigned SectorOffset(unsigned sector) const { return (sector + 1) * sectorSize; }
    // The offset in the file of a mini sector (the mini stream's sectors follow each other).
    unsigned MiniSectorOffset(unsigned sector) const { return SectorOffset(miniStreamSector) + sector * 64; }
};

// The streams in the root storage, each entry's siblings a chain to the right.
Layout Build(const std::vector<Stream>& streams, unsigned majorVersion = 3);

// Removes stream `index` (0 the first built) as a careless writer does: the
// entry unlinked from its siblings and marked unused (or wiped), its sectors
// (or mini sectors) marked free, its bytes left in place.
void RemoveStream(Layout& layout, unsigned index, bool wipeEntry);

void SetU32(Bytes& bytes, unsigned offset, unsigned value);
unsigned GetU32(const Bytes& bytes, unsigned offset);

}  // namespace compoundbuild
