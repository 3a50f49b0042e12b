// What the compound file reader offers beyond IStorage: opening bytes held in
// memory with the reason a file was refused, and the file's layout for those
// who look for data outside its streams (free sectors, free mini sectors, the
// slack after each stream, unused directory entries).
#pragma once

#include <string>
#include <vector>

#include "platform/com.h"

namespace ole32 {

// Why reading stopped: the result, what was wrong (a field or a structure, in
// words), where in the file it lies, and the stream it damaged, if one.
struct StorageFault {
    HRESULT result = S_OK;
    std::string what;
    ULONGLONG offset = 0;
    std::u16string stream;
};

// Opens the compound file in `size` bytes at `data` read only (the storage
// keeps a copy). A file that is not a compound file, or whose directory
// cannot be read, is refused and `fault` says why; a file damaged elsewhere
// opens, and its faults are listed by ICompoundFileLayout::Faults.
HRESULT OpenCompoundFile(const BYTE* data, SIZE_T size, IStorage** storage, StorageFault* fault);

// A run of bytes of the file.
struct FileExtent {
    ULONGLONG offset = 0;
    ULONGLONG size = 0;
};

// Bytes that follow each other in a stream, as the pieces of the file they
// lie in, in the stream's order (pieces adjacent in the file joined).
using FileRun = std::vector<FileExtent>;

// The bytes of a sector or mini sector after the end of the stream in it.
struct StreamSlack {
    DWORD entry = 0;
    std::u16string name;
    FileExtent extent;
};

// A directory entry that no storage holds: one marked unused, or one that the
// tree of its storage does not reach. What it held is kept: its name, type,
// first sector and size, and where that first (mini) sector lies in the file
// when it lies within it.
struct UnusedDirectoryEntry {
    DWORD entry = 0;
    ULONGLONG offset = 0;  // of the entry in the file
    BYTE type = 0;
    std::u16string name;
    DWORD startSector = 0;
    ULONGLONG size = 0;
    bool inMiniStream = false;
    bool startInFile = false;
    ULONGLONG startOffset = 0;
};

struct CompoundFileFreeSpace {
    std::vector<FileExtent> freeSectors;      // FAT entries marked free; adjacent sectors joined
    // Runs of consecutive mini sectors whose MiniFAT entries are marked free,
    // within the mini stream's sectors, each through the sectors it lies in.
    std::vector<FileRun> freeMiniSectors;
    std::vector<StreamSlack> slack;
    std::vector<UnusedDirectoryEntry> unusedEntries;
};

struct CompoundFileGeometry {
    WORD majorVersion = 0;
    WORD minorVersion = 0;
    DWORD sectorSize = 0;
    DWORD miniSectorSize = 0;
    ULONGLONG fileSize = 0;
};

// {6C8F0C2E-4B1D-4E63-9A57-2D0E8B3F1A41}: our own, served by every storage of the reader.
inline constexpr IID IID_ICompoundFileLayout = {0x6C8F0C2E, 0x4B1D, 0x4E63,
                                                {0x9A, 0x57, 0x2D, 0x0E, 0x8B, 0x3F, 0x1A, 0x41}};

struct ICompoundFileLayout : IUnknown {
    virtual CompoundFileGeometry Geometry() = 0;
    // The faults met while opening the file, then those of every call that failed since.
    virtual std::vector<StorageFault> Faults() = 0;
    virtual CompoundFileFreeSpace FreeSpace() = 0;

protected:
    ~ICompoundFileLayout() = default;
};

}  // namespace ole32
