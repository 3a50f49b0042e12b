// The extra data section: blocks packed back to back, each led by its 32-bit
// size (the size field included) and its signature, up to a terminal block (a
// size below 4) or the end of the bytes. The view walks the blocks; typed
// views read the blocks that the platform knows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "linkformat/boundedbytes.h"
#include "linkformat/packedwalk.h"
#include "linkformat/idlist.h"
#include "linkformat/linklayout.h"
#include "linkformat/text.h"

namespace linkformat {

// What a block's size field says of the entry it leads.
enum class BlockSizeKind {
    Terminal,  // below 4: the list ends here
    TooSmall,  // 4 to 7: too short for its own header, which no list may hold
    Block,     // a block of that many bytes
};
BlockSizeKind ClassifyBlockSize(DWORD size);

struct DataBlock {
    std::size_t offset = 0;  // in the file (or the buffer) that holds the list
    DWORD size = 0;
    DWORD signature = 0;
    BoundedBytes bytes;  // the whole block, its size field first
};

// How the walk of a list ended.
struct DataBlockListEnd {
    enum Kind {
        Terminal,    // at a terminal block, whose value and offset are given
        EndOfBytes,  // the blocks filled the bytes exactly
        Cut,         // a size field, or a block, runs past the end of the bytes
        TooSmall,    // a size field of 4 to 7
    } kind = EndOfBytes;
    std::size_t offset = 0;   // where the walk stopped
    DWORD terminalValue = 0;  // the terminal block's value
};

// The block at `at` of a list's bytes: nothing at a terminal block or one too
// small for its header, or where the size field or the block runs past the bytes.
[[nodiscard]] std::optional<DataBlock> ReadDataBlock(const BoundedBytes& bytes, std::size_t base, std::size_t at,
                                                     std::size_t index);

class DataBlockListView {
public:
    // The blocks in `bytes`; `baseOffset` is where they start in the file.
    explicit DataBlockListView(BoundedBytes bytes, std::size_t baseOffset = 0) : bytes_(bytes), base_(baseOffset) {}

    using Iterator = PackedIterator<DataBlock, ReadDataBlock>;

    Iterator begin() const { return Iterator(bytes_, base_, 0); }
    Iterator end() const { return Iterator(); }
    // How the list ends after its whole blocks.
    DataBlockListEnd End() const;
    // How the list ends after its first `wholeBytes` bytes, the sizes of its
    // whole blocks added up by a walk of them.
    DataBlockListEnd EndAfter(std::size_t wholeBytes) const;

    BoundedBytes Bytes() const { return bytes_; }
    std::size_t BaseOffset() const { return base_; }

private:
    BoundedBytes bytes_;
    std::size_t base_ = 0;
};

// The block that a wrapping entry (signature 0xFFFFFFFF) holds behind its own
// header, by the wrapped block's own size.
struct WrappedBlock {
    enum Kind {
        Whole,      // `block` is the wrapped block
        HeaderCut,  // the wrapped size or signature does not fit in the entry
        BodyCut,    // the wrapped size runs past the entry; `block` has its size and signature
        TooShort,   // the wrapped size is below 8: `block` does not hold its own signature
    } kind = Whole;
    DataBlock block;
};
[[nodiscard]] std::optional<WrappedBlock> Unwrap(const DataBlock& entry);  // nothing when not a wrapping entry

// The blocks that carry a path in both code pages (SZ_LINK, SZ_ICON, DARWIN):
// the ANSI text from offset 8 and the UTF-16 text from offset 268, each to the
// end of the block.
struct EnvironmentBlock {
    TextAt ansi;
    TextAt unicode;
};
EnvironmentBlock ReadEnvironmentBlock(const DataBlock& block);

struct Coordinates {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// The console block (204 bytes).
struct ConsoleBlock {
    WORD fillAttributes = 0;
    WORD popupFillAttributes = 0;
    Coordinates screenBufferSize;
    Coordinates windowSize;
    Coordinates windowOrigin;
    DWORD font = 0;
    DWORD inputBufferSize = 0;
    Coordinates fontSize;
    DWORD fontFamily = 0;
    DWORD fontWeight = 0;
    TextAt faceName;  // 32 UTF-16 units, to the end of the block
    DWORD cursorSize = 0;
    DWORD fullScreen = 0;
    DWORD quickEdit = 0;
    DWORD insertMode = 0;
    DWORD autoPosition = 0;
    DWORD historyBufferSize = 0;
    DWORD numberOfHistoryBuffers = 0;
    DWORD historyNoDup = 0;
    std::array<DWORD, 16> colorTable{};
};
// Nothing when the block is shorter than 204 bytes.
[[nodiscard]] std::optional<ConsoleBlock> ReadConsoleBlock(const DataBlock& block);

// The console's code page (12 bytes).
[[nodiscard]] std::optional<DWORD> ReadConsoleCodePage(const DataBlock& block);

// The tracker block: a length from offset 8 on, a version, the machine's
// NetBIOS name, then four GUIDs. Each field is there when the length covers it
// and the block holds it.
struct TrackerBlock {
    DWORD length = 0;
    bool coversVersion = false;
    std::optional<DWORD> version;  // nothing: covered but cut
    bool coversMachine = false;
    TextAt machine;  // to the end of the block
    struct GuidField {
        bool covered = false;
        std::optional<GUID> value;  // nothing: covered but cut
    };
    GuidField droidVolume, droidFile, birthDroidVolume, birthDroidFile;
};
[[nodiscard]] std::optional<TrackerBlock> ReadTrackerBlock(const DataBlock& block);  // nothing: no length

// The special folder block (16 bytes): a CSIDL and the offset of the folder's
// item in the target ID list.
struct SpecialFolderBlock {
    DWORD folderId = 0;
    DWORD offset = 0;
};
[[nodiscard]] std::optional<SpecialFolderBlock> ReadSpecialFolderBlock(const DataBlock& block);

// The known folder block (28 bytes): the folder's GUID and its item's offset.
struct KnownFolderBlock {
    GUID folderId{};
    DWORD offset = 0;
};
[[nodiscard]] std::optional<KnownFolderBlock> ReadKnownFolderBlock(const DataBlock& block);

// The shim block: the layer name, UTF-16 from offset 8 to the end of the block.
TextAt ReadShimLayerName(const DataBlock& block);

// The block of an item ID list (VISTA_IDLIST): the list from offset 8.
IdListView ReadVistaIdList(const DataBlock& block);

// The property store block: the serialized storages from offset 8.
BoundedBytes ReadPropertyStoreData(const DataBlock& block);

// The contents of a block, decoded once by its signature, for every printer
// and rule that reads them.
struct ConsoleCodePageBlock {
    DWORD codePage = 0;
};
struct ShimBlock {
    TextAt layerName;
};
struct PropertyStoreBlock {
    BoundedBytes store;  // the serialized storages
};
struct VistaIdListBlock {
    IdListView list;
};
// Nothing decoded (std::monostate) for a block that the format does not
// document or one too short for its layout.
using BlockContents = std::variant<std::monostate, EnvironmentBlock, ConsoleBlock, ConsoleCodePageBlock, TrackerBlock,
                                   SpecialFolderBlock, KnownFolderBlock, ShimBlock, PropertyStoreBlock,
                                   VistaIdListBlock>;
BlockContents DecodeBlock(const DataBlock& block);

}  // namespace linkformat
