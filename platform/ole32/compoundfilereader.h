// The compound file's structures read from its bytes: the header, the FAT
// (found through the DIFAT), the MiniFAT, the directory and its trees, and the
// chains of sectors that make up each stream. Every chain is walked once with
// a visited set and no further than the file's sectors or its stream's size
// need; the directory's trees are walked without recursion, each entry once.
// Damage is recorded as a fault and what could be read is kept.
#pragma once

#include <optional>
#include <vector>

#include "linkformat/boundedbytes.h"
#include "ole32/compoundfile.h"

namespace ole32 {

inline constexpr DWORD NoStream = 0xFFFFFFFF;

struct DirectoryEntry {
    DWORD index = 0;
    ULONGLONG offset = 0;
    std::u16string name;
    BYTE type = 0;  // STGTY_*, or 0 unused, 5 the root
    DWORD left = NoStream;
    DWORD right = NoStream;
    DWORD child = NoStream;
    CLSID clsid{};
    DWORD stateBits = 0;
    FILETIME created{};
    FILETIME modified{};
    DWORD start = 0;
    ULONGLONG size = 0;  // in version 3 the low 32 bits only
};

inline constexpr BYTE RootEntryType = 5;

class CompoundFileReader {
public:
    // Nothing when the bytes are not a compound file or its directory cannot
    // be read; `fault` says why.
    static std::optional<CompoundFileReader> Read(std::vector<BYTE> bytes, StorageFault* fault);

    const std::vector<DirectoryEntry>& Entries() const { return entries_; }
    // The entries that the storage `entry` holds, in the order of its tree.
    const std::vector<DWORD>& Children(DWORD entry) const { return children_[entry]; }
    const std::vector<StorageFault>& Faults() const { return faults_; }
    CompoundFileGeometry Geometry() const;

    // The bytes of the stream `entry`; nothing, with the fault, when its
    // sectors cannot all be read.
    std::optional<std::vector<BYTE>> StreamBytes(DWORD entry, StorageFault* fault) const;

    CompoundFileFreeSpace FreeSpace() const;

private:
    // A sector chain: the file offset of each sector (or mini sector) in order.
    using Chain = std::vector<ULONGLONG>;

    explicit CompoundFileReader(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
    linkformat::BoundedBytes File() const { return linkformat::BoundedBytes(bytes_.data(), bytes_.size()); }

    bool ReadHeader(StorageFault* fault);
    void ReadFat();
    void ReadDirectory();
    void ReadMiniStream();
    void WalkTrees();

    ULONGLONG SectorOffset(DWORD sector) const { return (static_cast<ULONGLONG>(sector) + 1) << sectorShift_; }
    ULONGLONG FatEntryOffset(DWORD sector) const;
    ULONGLONG MiniFatEntryOffset(DWORD sector) const;
    // Follows the FAT (or the MiniFAT) from `start`, whose number is stored at
    // `pointer`, to the end of the chain, or until `wanted` sectors are found.
    // A loop, a number past the sectors or a chain shorter than wanted sets
    // `fault` (at the offset of the number that was wrong); the sectors before are given.
    Chain Follow(DWORD start, ULONGLONG startOffset, bool mini, std::optional<ULONGLONG> wanted,
                                const std::u16string& stream, StorageFault* fault) const;
    std::optional<ULONGLONG> MiniSectorOffset(DWORD sector) const;
    void AddFault(HRESULT result, std::string what, ULONGLONG offset, std::u16string stream = {});

    std::vector<BYTE> bytes_;
    WORD majorVersion_ = 0;
    WORD minorVersion_ = 0;
    DWORD sectorShift_ = 9;
    DWORD sectorCount_ = 0;  // sectors that begin within the file
    DWORD firstDirectorySector_ = 0;
    DWORD firstMiniFatSector_ = 0;
    DWORD miniFatSectorCount_ = 0;
    std::vector<DWORD> fat_;
    std::vector<DWORD> fatSectors_;
    std::vector<DWORD> miniFat_;
    Chain miniFatSectors_;
    Chain miniStreamSectors_;  // of the root entry's stream
    ULONGLONG miniStreamSize_ = 0;
    std::vector<DirectoryEntry> entries_;
    std::vector<std::vector<DWORD>> children_;
    std::vector<bool> reached_;
    std::vector<StorageFault> faults_;
};

}  // namespace ole32
