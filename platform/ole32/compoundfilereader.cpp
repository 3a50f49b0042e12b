/*
 * Parses a compound file held whole in memory into tables, then serves streams and layout from
 * them. Read runs its steps in a fixed order: the header gives the sector size and count, the FAT
 * needs both, the directory is a FAT chain, the mini stream hangs off the root entry, and the tree
 * walk needs all entries. Follow is the shared chain walker for directory, mini stream, MiniFAT
 * and streams, turning sector numbers into file offsets. A bad header or missing root entry
 * refuses the file; other damage met while opening goes to faults_ and reading continues.
 * StreamBytes and FreeSpace only read the finished tables.
 */
#include "compoundfilereader.h"

#include <algorithm>
#include <unordered_set>

namespace ole32 {

namespace {

constexpr BYTE Signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr SIZE_T HeaderSize = 512;
// These slots fill the header exactly to its end: 76 + 109 * 4 = 512.
constexpr DWORD HeaderDifatEntries = 109;
constexpr DWORD DirectoryEntrySize = 128;
constexpr DWORD MiniSectorShift = 6;
constexpr DWORD MiniSectorSize = 1u << MiniSectorShift;
constexpr ULONGLONG MiniStreamCutoff = 4096;

// Sector numbers that name no sector.
constexpr DWORD MaxRegularSector = 0xFFFFFFFA;
// It lies above MaxRegularSector, so Follow has to test for it before its general check for
// numbers that name no sector.
constexpr DWORD NotInFat = 0xFFFFFFFB;  // ours: a sector that no readable FAT sector covers
constexpr DWORD EndOfChain = 0xFFFFFFFE;
constexpr DWORD FreeSector = 0xFFFFFFFF;

// Header fields.
constexpr SIZE_T MinorVersionField = 24;
constexpr SIZE_T MajorVersionField = 26;
constexpr SIZE_T ByteOrderField = 28;
constexpr SIZE_T SectorShiftField = 30;
constexpr SIZE_T MiniSectorShiftField = 32;
constexpr SIZE_T FatSectorCountField = 44;
constexpr SIZE_T FirstDirectorySectorField = 48;
constexpr SIZE_T MiniStreamCutoffField = 56;
constexpr SIZE_T FirstMiniFatSectorField = 60;
constexpr SIZE_T MiniFatSectorCountField = 64;
constexpr SIZE_T FirstDifatSectorField = 68;
constexpr SIZE_T DifatSectorCountField = 72;
constexpr SIZE_T HeaderDifatField = 76;

// Directory entry fields.
constexpr SIZE_T NameLengthField = 64;
constexpr SIZE_T TypeField = 66;
constexpr SIZE_T LeftField = 68;
constexpr SIZE_T RightField = 72;
constexpr SIZE_T ChildField = 76;
constexpr SIZE_T ClsidField = 80;
constexpr SIZE_T StateBitsField = 96;
constexpr SIZE_T CreatedField = 100;
constexpr SIZE_T ModifiedField = 108;
constexpr SIZE_T StartField = 116;
constexpr SIZE_T SizeField = 120;

// Rounds up without first adding unit - 1, so a size near the top of the range cannot overflow.
// 4097 bytes in units of 512 give 8 + 1 = 9.
constexpr ULONGLONG Units(ULONGLONG size, DWORD unit) { return size / unit + (size % unit != 0); }

bool IsStorageOrStream(BYTE type) { return type == STGTY_STORAGE || type == STGTY_STREAM; }

// Compares with the last extent only, so callers must add pieces in order for neighbours to merge:
// {1024, 512} followed by offset 1536, size 512 becomes {1024, 1024}. A size of zero, as for a
// sector wholly past the end of the file, adds nothing.
void JoinOrAdd(std::vector<FileExtent>& extents, ULONGLONG offset, ULONGLONG size)
{
    if (size == 0)
        return;
    if (!extents.empty() && extents.back().offset + extents.back().size == offset)
        extents.back().size += size;
    else
        extents.push_back({offset, size});
}

}  // namespace

std::optional<CompoundFileReader> CompoundFileReader::Read(std::vector<BYTE> bytes, StorageFault* fault)
{
    CompoundFileReader reader(std::move(bytes));
    if (!reader.ReadHeader(fault))
        return std::nullopt;
    reader.ReadFat();
    reader.ReadDirectory();
    // The root must be entry 0: ReadMiniStream and WalkTrees use entries_[0] without checking, so
    // this test has to come before them.
    if (reader.entries_.empty() || reader.entries_[0].type != RootEntryType) {
        // The directory's own fault when it gave no entry at all.
        if (reader.entries_.empty() && !reader.faults_.empty())
            *fault = reader.faults_.back();
        else
            *fault = {STG_E_DOCFILECORRUPT, "no root entry at the start of the directory",
                      reader.entries_.empty() ? FirstDirectorySectorField : reader.entries_[0].offset + TypeField, {}};
        return std::nullopt;
    }
    reader.ReadMiniStream();
    reader.WalkTrees();
    return reader;
}

void CompoundFileReader::AddFault(HRESULT result, std::string what, ULONGLONG offset, std::u16string stream)
{
    faults_.push_back({result, std::move(what), offset, std::move(stream)});
}

// Fills in the sector geometry and the starting sectors that the later steps use. A refusal writes
// `fault` directly, because the reader and its own fault list are then discarded.
bool CompoundFileReader::ReadHeader(StorageFault* fault)
{
    const linkformat::BoundedBytes file = File();
    auto refuse = [fault](std::string what, ULONGLONG offset) {
        *fault = {STG_E_INVALIDHEADER, std::move(what), offset, {}};
        return false;
    };
    // Tested before the length, so a short file of some other kind is reported by its signature
    // and not as a truncated header.
    std::optional<linkformat::BoundedBytes> signature = file.Part(0, sizeof Signature);
    if (!signature || !std::equal(Signature, Signature + sizeof Signature, signature->data()))
        return refuse("signature", 0);
    // From here on the fixed header fields are known to lie within the file, which is why they are
    // dereferenced unchecked here and in ReadFat.
    if (file.size() < HeaderSize)
        return refuse("header shorter than 512 bytes", file.size());
    if (*file.U16(ByteOrderField) != 0xFFFE)
        return refuse("byte order", ByteOrderField);
    majorVersion_ = *file.U16(MajorVersionField);
    minorVersion_ = *file.U16(MinorVersionField);
    if (majorVersion_ != 3 && majorVersion_ != 4)
        return refuse("major version", MajorVersionField);
    sectorShift_ = *file.U16(SectorShiftField);
    // Only shifts 9 (512 bytes) and 12 (4096 bytes) get through, so later shifts and divisions by
    // the sector size need no checks of their own.
    if (sectorShift_ != (majorVersion_ == 3 ? 9u : 12u))
        return refuse("sector shift", SectorShiftField);
    if (*file.U16(MiniSectorShiftField) != MiniSectorShift)
        return refuse("mini sector shift", MiniSectorShiftField);
    // A different cutoff is recorded but does not refuse the file; streams are still sorted into
    // mini and regular ones by the constant 4096.
    if (*file.U32(MiniStreamCutoffField) != MiniStreamCutoff)
        AddFault(STG_E_DOCFILECORRUPT, "mini stream cutoff", MiniStreamCutoffField);

    const ULONGLONG sectorSize = 1ull << sectorShift_;
    const ULONGLONG size = file.size();
    // Sector 0 begins one sector size into the file, so that much is taken off first, and a
    // partial last sector counts. A version 3 file of 1300 bytes has 788 bytes left, hence 2
    // sectors. The cap keeps the count within a DWORD and each valid number at or below
    // MaxRegularSector.
    sectorCount_ = static_cast<DWORD>(
        std::min<ULONGLONG>(size > sectorSize ? Units(size - sectorSize, static_cast<DWORD>(sectorSize)) : 0,
                            MaxRegularSector + 1ull));
    firstDirectorySector_ = *file.U32(FirstDirectorySectorField);
    firstMiniFatSector_ = *file.U32(FirstMiniFatSectorField);
    miniFatSectorCount_ = *file.U32(MiniFatSectorCountField);
    return true;
}

// Gives where in the file the FAT entry of `sector` is stored, for use in fault reports. With 128
// entries per sector, sector 300 is entry 44 of FAT sector 2, so 176 bytes into it. Zero means
// that no FAT sector covers the number.
ULONGLONG CompoundFileReader::FatEntryOffset(DWORD sector) const
{
    const DWORD perSector = (1u << sectorShift_) / 4;
    const DWORD index = sector / perSector;
    return index < fatSectors_.size() ? SectorOffset(fatSectors_[index]) + (sector % perSector) * 4ull : 0;
}

// Unlike fatSectors_, which holds sector numbers, miniFatSectors_ already holds file offsets, so
// no conversion is made here.
ULONGLONG CompoundFileReader::MiniFatEntryOffset(DWORD sector) const
{
    const DWORD perSector = (1u << sectorShift_) / 4;
    const DWORD index = sector / perSector;
    return index < miniFatSectors_.size() ? miniFatSectors_[index] + (sector % perSector) * 4ull : 0;
}

// Maps a mini sector to the file through the mini stream's own sectors. With 512-byte sectors,
// mini sector 10 is at position 640, so 128 bytes into the second one. A mini sector never
// straddles two sectors because 64 divides both sector sizes. Gives nothing past the sectors that
// were found; the offset may still lie beyond the end of a truncated file.
std::optional<ULONGLONG> CompoundFileReader::MiniSectorOffset(DWORD sector) const
{
    const ULONGLONG position = static_cast<ULONGLONG>(sector) << MiniSectorShift;
    const ULONGLONG index = position >> sectorShift_;
    if (index >= miniStreamSectors_.size())
        return std::nullopt;
    return miniStreamSectors_[index] + (position & ((1u << sectorShift_) - 1));
}

// Works in two passes: first it collects where each FAT sector's number is stored, then it loads
// those sectors into fat_. Keeping the places, not just the numbers, lets a bad number be reported
// at its exact offset.
void CompoundFileReader::ReadFat()
{
    const linkformat::BoundedBytes file = File();
    const DWORD perSector = (1u << sectorShift_) / 4;
    DWORD fatCount = *file.U32(FatSectorCountField);
    // The cap ties the slot list and the size of fat_ to the real file, whatever the header
    // claims.
    if (fatCount > sectorCount_) {
        AddFault(STG_E_DOCFILECORRUPT, "number of FAT sectors beyond the file's sectors", FatSectorCountField);
        fatCount = sectorCount_;
    }
    // This count is only checked. The walk below goes by the DIFAT chain itself and ends with the
    // number of FAT sectors.
    if (*file.U32(DifatSectorCountField) > sectorCount_)
        AddFault(STG_E_DOCFILECORRUPT, "number of DIFAT sectors beyond the file's sectors", DifatSectorCountField);

    // Where each FAT sector's number is stored: in the header, then in the DIFAT's sectors.
    std::vector<ULONGLONG> slots;
    for (DWORD index = 0; index < std::min(HeaderDifatEntries, fatCount); ++index)
        slots.push_back(HeaderDifatField + 4ull * index);
    std::vector<bool> visited(sectorCount_);
    DWORD sector = *file.U32(FirstDifatSectorField);
    ULONGLONG pointer = FirstDifatSectorField;
    while (slots.size() < fatCount) {
        if (sector == EndOfChain || sector == FreeSector) {
            AddFault(STG_E_DOCFILECORRUPT, "DIFAT ends before the number of FAT sectors", pointer);
            break;
        }
        if (sector >= sectorCount_) {
            AddFault(STG_E_DOCFILECORRUPT, "DIFAT sector number past the end of the file", pointer);
            break;
        }
        // Without this check a looping chain would add the same slots again until the count was
        // met, and fat_ would repeat the same sectors under wrong numbers.
        if (visited[sector]) {
            AddFault(STG_E_DOCFILECORRUPT, "DIFAT chain loops", pointer);
            break;
        }
        visited[sector] = true;
        const ULONGLONG base = SectorOffset(sector);
        // The last entry of a DIFAT sector is the number of the next one, so a 512-byte sector
        // gives 127 slots and not 128.
        for (DWORD index = 0; index + 1 < perSector && slots.size() < fatCount; ++index)
            slots.push_back(base + 4ull * index);
        pointer = base + 4ull * (perSector - 1);
        std::optional<DWORD> next = file.U32(pointer);
        // The slots just taken from this sector stay in the list; each is read with its own bounds
        // check in the loading pass.
        if (!next) {
            AddFault(STG_E_DOCFILECORRUPT, "DIFAT sector runs past the end of the file", base);
            break;
        }
        sector = *next;
    }

    // Entries start as NotInFat, so a FAT sector that cannot be read leaves a marked gap and the
    // entries after it keep their right places.
    fat_.assign(std::min<ULONGLONG>(static_cast<ULONGLONG>(slots.size()) * perSector, sectorCount_), NotInFat);
    for (SIZE_T index = 0; index < slots.size(); ++index) {
        std::optional<DWORD> fatSector = file.U32(slots[index]);
        // One element is pushed for each slot, even an unreadable one, because FatEntryOffset
        // finds the FAT sector by its index here.
        fatSectors_.push_back(fatSector.value_or(FreeSector));
        if (!fatSector || *fatSector >= sectorCount_) {
            AddFault(STG_E_DOCFILECORRUPT, "FAT sector number past the end of the file", slots[index]);
            continue;
        }
        const ULONGLONG base = SectorOffset(*fatSector);
        for (DWORD entry = 0; entry < perSector; ++entry) {
            const ULONGLONG sectorNumber = static_cast<ULONGLONG>(index) * perSector + entry;
            // The last FAT sector can have room for more entries than the file has sectors; the
            // surplus is ignored.
            if (sectorNumber >= fat_.size())
                break;
            fat_[sectorNumber] = file.U32(base + 4ull * entry).value_or(NotInFat);
        }
    }
}

// `pointer` moves along with `sector` and is the place that number was read from, so a fault names
// the link that was wrong. `fault` is written only on failure: callers pass one whose result is
// not yet a failure and test it afterwards.
CompoundFileReader::Chain CompoundFileReader::Follow(DWORD start, ULONGLONG pointer, bool mini,
                                                     std::optional<ULONGLONG> wanted, const std::u16string& stream,
                                                     StorageFault* fault) const
{
    const std::vector<DWORD>& table = mini ? miniFat_ : fat_;
    // The FAT limit is the file's sector count and not the table's size, since the table may be
    // shorter when FAT sectors are missing. That case is told apart below as NotInFat.
    const DWORD count = mini ? static_cast<DWORD>(miniFat_.size()) : sectorCount_;
    const std::string kind = mini ? "MiniFAT" : "FAT";
    auto stop = [&](std::string what) { *fault = {STG_E_DOCFILECORRUPT, kind + " " + what, pointer, stream}; };
    Chain chain;
    // The set grows with the chain, not with the file: a short stream of a
    // large file costs what its own sectors cost.
    std::unordered_set<DWORD> visited;
    DWORD sector = start;
    // With `wanted` given, the walk stops once it has enough and does not look at the next number,
    // so a chain longer than needed is no fault. When zero sectors are wanted, even the start
    // number goes unexamined. Without it only EndOfChain is a proper end.
    while (!wanted || chain.size() < *wanted) {
        // EndOfChain and NotInFat both exceed MaxRegularSector, so they must be tested before the
        // general check or they would be reported as numbers that name no sector.
        if (sector == EndOfChain) {
            if (wanted)
                stop("chain shorter than the stream's size");
            break;
        }
        if (sector == NotInFat) {
            stop("chain reaches a sector that no FAT sector covers");
            break;
        }
        if (sector > MaxRegularSector) {
            stop("chain holds a sector number that names no sector");
            break;
        }
        if (sector >= count) {
            stop(mini ? "chain reaches a mini sector past the MiniFAT" : "chain reaches a sector past the end of the file");
            break;
        }
        if (!visited.insert(sector).second) {
            stop("chain loops");
            break;
        }
        std::optional<ULONGLONG> offset = mini ? MiniSectorOffset(sector) : SectorOffset(sector);
        if (!offset) {
            stop("chain reaches a mini sector past the mini stream");
            break;
        }
        chain.push_back(*offset);
        pointer = mini ? MiniFatEntryOffset(sector) : FatEntryOffset(sector);
        // A sector can lie in the file and yet have no FAT entry. Its offset is kept, and the next
        // round reports the gap, unless enough sectors have been found by then.
        sector = sector < table.size() ? table[sector] : NotInFat;
    }
    return chain;
}

// Reads entries from as many directory sectors as the chain yields, even if the chain then breaks.
void CompoundFileReader::ReadDirectory()
{
    StorageFault fault;
    // The header fields read here give no directory length, so the chain is followed to its end
    // marker.
    const Chain sectors = Follow(firstDirectorySector_, FirstDirectorySectorField, false, std::nullopt, u"", &fault);
    if (FAILED(fault.result))
        faults_.push_back(fault);
    const linkformat::BoundedBytes file = File();
    const DWORD sectorSize = 1u << sectorShift_;
    for (ULONGLONG base : sectors) {
        for (DWORD at = 0; at < sectorSize; at += DirectoryEntrySize) {
            std::optional<linkformat::BoundedBytes> bytes = file.Part(base + at, DirectoryEntrySize);
            if (!bytes) {
                AddFault(STG_E_DOCFILECORRUPT, "directory runs past the end of the file", base + at);
                return;
            }
            DirectoryEntry entry;
            // Unused entries are stored too: left, right and child are positions in the directory,
            // so skipping one would shift the links to those after it.
            entry.index = static_cast<DWORD>(entries_.size());
            entry.offset = base + at;
            entry.type = *bytes->Byte(TypeField);
            const WORD nameLength = *bytes->U16(NameLengthField);
            if (nameLength > 64 && entry.type != 0)
                AddFault(STG_E_DOCFILECORRUPT, "directory entry name length", entry.offset + NameLengthField);
            // The length is in bytes and includes the terminator: "Root Entry" has 22, so 11
            // units, of which the loop reads 10. An oversized length is cut to the 32 units of the
            // field, and a length of zero reads nothing.
            const WORD units = std::min<WORD>(nameLength / 2, 32);
            for (WORD unit = 0; unit + 1 < units; ++unit) {
                const WORD character = *bytes->U16(2u * unit);
                if (character == 0)
                    break;
                entry.name.push_back(static_cast<char16_t>(character));
            }
            entry.left = *bytes->U32(LeftField);
            entry.right = *bytes->U32(RightField);
            entry.child = *bytes->U32(ChildField);
            entry.clsid = *bytes->Guid(ClsidField);
            entry.stateBits = *bytes->U32(StateBitsField);
            entry.created = *bytes->FileTime(CreatedField);
            entry.modified = *bytes->FileTime(ModifiedField);
            entry.start = *bytes->U32(StartField);
            // Version 3 keeps only 32 bits of a stream's size; the high ones may hold anything.
            entry.size = majorVersion_ == 3 ? *bytes->U32(SizeField) : *bytes->U64(SizeField);
            entries_.push_back(std::move(entry));
        }
    }
}

// Both chains read here lie in regular sectors and so go through the FAT. Together they make mini
// sectors readable: the MiniFAT links them and the mini stream holds their bytes.
void CompoundFileReader::ReadMiniStream()
{
    const DirectoryEntry& root = entries_[0];
    const DWORD sectorSize = 1u << sectorShift_;
    // An impossible size leaves the mini stream empty, so that MiniSectorOffset finds nothing and
    // StreamBytes refuses non-empty small streams, while large ones stay readable.
    if (root.size > bytes_.size()) {
        AddFault(STG_E_DOCFILECORRUPT, "mini stream size beyond the file", root.offset + SizeField, root.name);
    } else {
        StorageFault fault;
        miniStreamSectors_ = Follow(root.start, root.offset + StartField, false, Units(root.size, sectorSize),
                                    root.name, &fault);
        if (FAILED(fault.result))
            faults_.push_back(fault);
        // A broken chain shortens the usable mini stream: a size of 1500 wants 3 sectors of 512,
        // but with 2 found only 1024 bytes count.
        miniStreamSize_ = std::min<ULONGLONG>(root.size, static_cast<ULONGLONG>(miniStreamSectors_.size()) * sectorSize);
    }

    ULONGLONG miniFatCount = miniFatSectorCount_;
    if (miniFatCount > sectorCount_) {
        AddFault(STG_E_DOCFILECORRUPT, "number of MiniFAT sectors beyond the file's sectors", MiniFatSectorCountField);
        miniFatCount = sectorCount_;
    }
    StorageFault fault;
    miniFatSectors_ = Follow(firstMiniFatSector_, FirstMiniFatSectorField, false, miniFatCount, u"", &fault);
    if (FAILED(fault.result))
        faults_.push_back(fault);
    const linkformat::BoundedBytes file = File();
    for (ULONGLONG base : miniFatSectors_)
        for (DWORD at = 0; at < sectorSize; at += 4)
            miniFat_.push_back(file.U32(base + at).value_or(NotInFat));
}

// Walks each storage's tree in order (left, node, right) with `path` as the stack. A root child 2
// with left 1 and right 3 gives the children 1, 2, 3. Storages met on the way are queued in
// `storages` and get their own walk later. FreeSpace relies on reached_ to tell used entries from
// unused ones.
void CompoundFileReader::WalkTrees()
{
    const DWORD count = static_cast<DWORD>(entries_.size());
    children_.assign(count, {});
    reached_.assign(count, false);
    // With the root marked beforehand, a link back to it counts as a loop.
    reached_[0] = true;
    std::vector<DWORD> storages{0};
    std::vector<DWORD> path;
    // The list grows during the loop, so it is walked by index; push_back could invalidate
    // iterators.
    for (SIZE_T next = 0; next < storages.size(); ++next) {
        const DWORD storage = storages[next];
        DWORD node = entries_[storage].child;
        ULONGLONG pointer = entries_[storage].offset + ChildField;
        for (;;) {
            while (node != NoStream) {
                std::string wrong;
                // The range test must come first, as the two after it index by `node`. Since
                // reached_ is shared by all storages, an entry claimed by a second storage is also
                // reported as a loop and stays with the first.
                if (node >= count)
                    wrong = "directory entry number past the directory";
                else if (reached_[node])
                    wrong = "directory tree loops";
                else if (!IsStorageOrStream(entries_[node].type))
                    wrong = "directory tree reaches an entry that is neither a storage nor a stream";
                if (!wrong.empty()) {
                    AddFault(STG_E_DOCFILECORRUPT, wrong, pointer, entries_[storage].name);
                    // Leaves only the descent. Entries already on the path are still taken and
                    // their right branches walked, so one bad link costs only what lies behind it.
                    break;
                }
                reached_[node] = true;
                path.push_back(node);
                pointer = entries_[node].offset + LeftField;
                node = entries_[node].left;
            }
            if (path.empty())
                break;
            const DWORD visited = path.back();
            path.pop_back();
            children_[storage].push_back(visited);
            if (entries_[visited].type == STGTY_STORAGE)
                storages.push_back(visited);
            pointer = entries_[visited].offset + RightField;
            node = entries_[visited].right;
        }
    }
}

// `index` must be a valid entry number; it is not checked. An empty stream gives an empty vector
// whatever its start sector says, because no sectors are wanted.
std::optional<std::vector<BYTE>> CompoundFileReader::StreamBytes(DWORD index, StorageFault* fault) const
{
    const DirectoryEntry& entry = entries_[index];
    const bool mini = entry.size < MiniStreamCutoff;
    // Checked before anything is reserved or followed, so a false size cannot cause an allocation
    // larger than the file.
    if (entry.size > (mini ? miniStreamSize_ : bytes_.size())) {
        *fault = {STG_E_DOCFILECORRUPT, mini ? "stream size beyond the mini stream" : "stream size beyond the file",
                  entry.offset + SizeField, entry.name};
        return std::nullopt;
    }
    const DWORD unit = mini ? MiniSectorSize : 1u << sectorShift_;
    const Chain chain = Follow(entry.start, entry.offset + StartField, mini, Units(entry.size, unit), entry.name, fault);
    // Follow leaves `fault` alone on success, so this also sees a failure that the caller left in
    // it. Callers must pass a fresh one.
    if (FAILED(fault->result))
        return std::nullopt;
    std::vector<BYTE> bytes;
    bytes.reserve(static_cast<SIZE_T>(entry.size));
    const linkformat::BoundedBytes file = File();
    for (ULONGLONG offset : chain) {
        // The last unit is taken only in part: 100 bytes in mini sectors are 64 and then 36. A
        // final sector cut off by the end of the file is therefore fine as long as the stream's
        // own bytes are there.
        const SIZE_T take = static_cast<SIZE_T>(std::min<ULONGLONG>(unit, entry.size - bytes.size()));
        std::optional<linkformat::BoundedBytes> part = file.Part(offset, take);
        if (!part) {
            *fault = {STG_E_DOCFILECORRUPT, "stream runs past the end of the file", offset, entry.name};
            return std::nullopt;
        }
        bytes.insert(bytes.end(), part->data(), part->data() + part->size());
    }
    return bytes;
}

CompoundFileGeometry CompoundFileReader::Geometry() const
{
    return {majorVersion_, minorVersion_, 1u << sectorShift_, MiniSectorSize, bytes_.size()};
}

// Collects the four kinds of space outside the streams. Sizes are clipped to the file, and chains
// that cannot be followed are passed over without a report.
CompoundFileFreeSpace CompoundFileReader::FreeSpace() const
{
    CompoundFileFreeSpace space;
    const DWORD sectorSize = 1u << sectorShift_;
    const ULONGLONG fileSize = bytes_.size();
    auto inFile = [fileSize](ULONGLONG offset, ULONGLONG size) {
        return offset >= fileSize ? 0 : std::min(size, fileSize - offset);
    };
    for (DWORD sector = 0; sector < fat_.size(); ++sector)
        if (fat_[sector] == FreeSector)
            JoinOrAdd(space.freeSectors, SectorOffset(sector), inFile(SectorOffset(sector), sectorSize));
    // A run goes on while the next mini sector is free too, wherever the
    // mini stream's sector that holds it lies.
    bool inRun = false;
    for (DWORD sector = 0; sector < miniFat_.size(); ++sector) {
        std::optional<ULONGLONG> offset = MiniSectorOffset(sector);
        const ULONGLONG size = offset ? inFile(*offset, MiniSectorSize) : 0;
        if (size == 0 || miniFat_[sector] != FreeSector) {
            inRun = false;
            continue;
        }
        // A run is one FileRun that may hold several pieces. With 512-byte sectors, free mini
        // sectors 7 and 8 lie in different sectors of the mini stream: one run, but two extents if
        // those sectors are apart in the file.
        if (!inRun)
            space.freeMiniSectors.emplace_back();
        JoinOrAdd(space.freeMiniSectors.back(), *offset, size);
        // A mini sector cut short by the end of the file ends its run, since the bytes no longer
        // continue into the next.
        inRun = size == MiniSectorSize;
    }

    for (const DirectoryEntry& entry : entries_) {
        // The root entry is let through as well: its stream is the mini stream, which lies in
        // regular sectors however small it is.
        const bool stream = entry.type == STGTY_STREAM && reached_[entry.index];
        if (!stream && entry.index != 0)
            continue;
        const bool mini = entry.index != 0 && entry.size < MiniStreamCutoff;
        const DWORD unit = mini ? MiniSectorSize : sectorSize;
        // A stream that fills its last unit has no slack, and an empty one has no unit at all. A
        // size beyond the file is skipped before it can set the length of a chain.
        if (entry.size % unit == 0 || entry.size > fileSize)
            continue;
        StorageFault fault;
        const Chain chain = Follow(entry.start, 0, mini, Units(entry.size, unit), entry.name, &fault);
        if (FAILED(fault.result) || chain.empty())
            continue;
        // A stream of 100 bytes in mini sectors uses 36 of its second one, so the slack starts 36
        // bytes in and is 28 long.
        const ULONGLONG used = entry.size % unit;
        const ULONGLONG size = inFile(chain.back() + used, unit - used);
        if (size != 0)
            space.slack.push_back({entry.index, entry.name, {chain.back() + used, size}});
    }

    const linkformat::BoundedBytes file = File();
    for (const DirectoryEntry& entry : entries_) {
        if (reached_[entry.index])
            continue;
        std::optional<linkformat::BoundedBytes> bytes = file.Part(entry.offset, DirectoryEntrySize);
        // An entry of nothing but zero bytes holds no remains worth listing.
        if (!bytes || std::all_of(bytes->data(), bytes->data() + bytes->size(), [](BYTE b) { return b == 0; }))
            continue;
        UnusedDirectoryEntry unused{entry.index, entry.offset, entry.type, entry.name, entry.start, entry.size};
        unused.inMiniStream = entry.size < MiniStreamCutoff;
        // The size decides where the start number points, as in StreamBytes. A regular number is
        // checked against sectorCount_ first, so markers such as EndOfChain give no offset.
        std::optional<ULONGLONG> start = unused.inMiniStream ? MiniSectorOffset(entry.start)
                                         : entry.start < sectorCount_ ? std::optional(SectorOffset(entry.start))
                                                                      : std::nullopt;
        // A mini sector can have an offset and still lie past the end, when the sector that holds
        // it is cut short.
        unused.startInFile = start && *start < fileSize;
        unused.startOffset = start.value_or(0);
        space.unusedEntries.push_back(std::move(unused));
    }
    return space;
}

}  // namespace ole32
