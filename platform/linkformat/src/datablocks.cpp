/*
 * Reads the list of data blocks and decodes each known kind into a typed view. ReadDataBlock cuts
 * out one block, and EndAfter explains why the reading stopped where it did. The Read functions
 * check the block's length once, then pick fields at fixed offsets, counted from the block's start
 * with its header included. DecodeBlock chooses among them by signature. Texts, ID lists and
 * property stores stay as views of the block's bytes, to be decoded by whoever uses them.
 */
#include "linkformat/datablocks.h"

namespace linkformat {

namespace {

constexpr std::size_t BlockDataOffset = DataBlockHeaderSize;

// The console block's fields.
constexpr std::size_t ConsoleFillOffset = 8;
constexpr std::size_t ConsolePopupFillOffset = 10;
constexpr std::size_t ConsoleScreenBufferOffset = 12;
constexpr std::size_t ConsoleWindowSizeOffset = 16;
constexpr std::size_t ConsoleWindowOriginOffset = 20;
constexpr std::size_t ConsoleFontOffset = 24;
constexpr std::size_t ConsoleInputBufferOffset = 28;
constexpr std::size_t ConsoleFontSizeOffset = 32;
constexpr std::size_t ConsoleFontFamilyOffset = 36;
constexpr std::size_t ConsoleFontWeightOffset = 40;
constexpr std::size_t ConsoleCursorSizeOffset = 108;
constexpr std::size_t ConsoleFullScreenOffset = 112;
constexpr std::size_t ConsoleAutoPositionOffset = 124;
constexpr std::size_t ConsoleHistoryBufferOffset = 128;
constexpr std::size_t ConsoleHistoryBuffersOffset = 132;
constexpr std::size_t ConsoleHistoryNoDupOffset = 136;
// From 140 to the block's end at 204 there is room for 16 colours of four bytes.
constexpr std::size_t ConsoleColorTableOffset = 140;

constexpr std::size_t ConsoleCodePageOffset = 8;
constexpr DWORD ConsoleCodePageBlockSize = 12;

constexpr std::size_t KnownFolderIdOffset = 8;
constexpr std::size_t KnownFolderItemOffset = 24;
// The 16-byte identifier at 8 ends at 24, and the four-byte offset there ends at 28.
constexpr DWORD KnownFolderBlockSize = 28;

// The parts are signed, so a stored 0xFFF8 reads as -8. The caller must have checked that four
// bytes exist at the offset.
Coordinates CoordinatesAt(const BoundedBytes& bytes, std::size_t offset)
{
    return {static_cast<std::int16_t>(*bytes.U16(offset)), static_cast<std::int16_t>(*bytes.U16(offset + 2))};
}

}  // namespace

BlockSizeKind ClassifyBlockSize(DWORD size)
{
    // Tested first, because a terminal size is also below the header size and would otherwise
    // count as TooSmall.
    if (size < TerminalBlockLimit)
        return BlockSizeKind::Terminal;
    if (size < DataBlockHeaderSize)
        return BlockSizeKind::TooSmall;
    return BlockSizeKind::Block;
}

// `at` counts from the start of `bytes`, and `base` turns it into the block's recorded offset.
// Nothing is returned alike for a terminal, undersized or cut block; EndAfter tells these apart.
std::optional<DataBlock> ReadDataBlock(const BoundedBytes& bytes, std::size_t base, std::size_t at, std::size_t)
{
    std::optional<DWORD> size = bytes.U32(at);
    if (!size || ClassifyBlockSize(*size) != BlockSizeKind::Block)
        return std::nullopt;
    std::optional<BoundedBytes> block = bytes.Part(at, *size);
    if (!block)
        return std::nullopt;
    // The signature can be dereferenced because the size check above guarantees a full header.
    return DataBlock{base + at, *size, *block->U32(DataBlockSignatureField), *block};
}

// Adds up the sizes of the blocks that could be read: after blocks of 788 and 96 bytes the end is
// looked for at 884.
DataBlockListEnd DataBlockListView::End() const
{
    std::size_t at = 0;
    for (const DataBlock& block : *this)
        at += block.size;
    return EndAfter(at);
}

// Expects `at` to be where reading stopped; it classifies what lies there and does not walk the
// list itself.
DataBlockListEnd DataBlockListView::EndAfter(std::size_t at) const
{
    DataBlockListEnd end;
    end.offset = base_ + at;
    // The bytes ended exactly after a block, with no terminal block.
    if (at == bytes_.size()) {
        end.kind = DataBlockListEnd::EndOfBytes;
        return end;
    }
    std::optional<DWORD> size = bytes_.U32(at);
    // Some bytes remain, but fewer than the four of a size field.
    if (!size) {
        end.kind = DataBlockListEnd::Cut;
        return end;
    }
    switch (ClassifyBlockSize(*size)) {
    case BlockSizeKind::Terminal:
        end.kind = DataBlockListEnd::Terminal;
        end.terminalValue = *size;
        break;
    case BlockSizeKind::TooSmall:
        end.kind = DataBlockListEnd::TooSmall;
        break;
    case BlockSizeKind::Block:
        // A plausible size at the stopping point means the block runs past the bytes, or it would
        // have been read.
        end.kind = DataBlockListEnd::Cut;
        break;
    }
    return end;
}

// Opens an entry that carries another block after its own header, and says how complete the inner
// one is. An entry at 500 of 100 bytes has its inner block at 508 with 92 bytes available; an
// inner size of 200 is then BodyCut.
std::optional<WrappedBlock> Unwrap(const DataBlock& entry)
{
    if (entry.signature != WrappingBlockSignature)
        return std::nullopt;
    const BoundedBytes wrapped = entry.bytes.From(DataBlockHeaderSize);
    std::optional<DWORD> size = wrapped.U32(DataBlockSizeField);
    std::optional<DWORD> signature = wrapped.U32(DataBlockSignatureField);
    const std::size_t offset = entry.offset + DataBlockHeaderSize;
    // The inner size or signature is unreadable here, so the result carries the outer entry's
    // values with the inner bytes.
    if (!size || !signature)
        return WrappedBlock{WrappedBlock::HeaderCut, DataBlock{offset, entry.size, entry.signature, wrapped}};
    std::optional<BoundedBytes> block = wrapped.Part(0, *size);
    // `size` keeps the claimed value while the bytes are just those present, so the two differ in
    // this state.
    if (!block)
        return WrappedBlock{WrappedBlock::BodyCut, DataBlock{offset, *size, *signature, wrapped}};
    // An inner size below the header still has its bytes, because both header fields were read
    // above.
    if (*size < DataBlockHeaderSize)
        return WrappedBlock{WrappedBlock::TooShort, DataBlock{offset, *size, *signature, *block}};
    return WrappedBlock{WrappedBlock::Whole, DataBlock{offset, *size, *signature, *block}};
}

// Does not check the size: a text past the end comes out empty. DecodeBlock therefore tests the
// block's size before calling it.
EnvironmentBlock ReadEnvironmentBlock(const DataBlock& block)
{
    return {TextIn(block.bytes, ExpSzAnsiOffset, TextEncoding::Ansi),
            TextIn(block.bytes, ExpSzWideOffset, TextEncoding::Utf16)};
}

std::optional<ConsoleBlock> ReadConsoleBlock(const DataBlock& block)
{
    // A longer block is accepted and its extra bytes are ignored by the fixed fields.
    if (block.bytes.size() < ConsoleBlockSize)
        return std::nullopt;
    // Every field lies inside the 204 bytes.
    const BoundedBytes& bytes = block.bytes;
    ConsoleBlock console;
    console.fillAttributes = *bytes.U16(ConsoleFillOffset);
    console.popupFillAttributes = *bytes.U16(ConsolePopupFillOffset);
    console.screenBufferSize = CoordinatesAt(bytes, ConsoleScreenBufferOffset);
    console.windowSize = CoordinatesAt(bytes, ConsoleWindowSizeOffset);
    console.windowOrigin = CoordinatesAt(bytes, ConsoleWindowOriginOffset);
    console.font = *bytes.U32(ConsoleFontOffset);
    console.inputBufferSize = *bytes.U32(ConsoleInputBufferOffset);
    console.fontSize = CoordinatesAt(bytes, ConsoleFontSizeOffset);
    console.fontFamily = *bytes.U32(ConsoleFontFamilyOffset);
    console.fontWeight = *bytes.U32(ConsoleFontWeightOffset);
    // The view runs to the end of the block, not of the name field, so a reader has to stop at the
    // NUL or set a limit.
    console.faceName = TextIn(bytes, ConsoleFaceNameOffset, TextEncoding::Utf16);
    console.cursorSize = *bytes.U32(ConsoleCursorSizeOffset);
    console.fullScreen = *bytes.U32(ConsoleFullScreenOffset);
    console.quickEdit = *bytes.U32(ConsoleQuickEditOffset);
    console.insertMode = *bytes.U32(ConsoleInsertModeOffset);
    console.autoPosition = *bytes.U32(ConsoleAutoPositionOffset);
    console.historyBufferSize = *bytes.U32(ConsoleHistoryBufferOffset);
    console.numberOfHistoryBuffers = *bytes.U32(ConsoleHistoryBuffersOffset);
    console.historyNoDup = *bytes.U32(ConsoleHistoryNoDupOffset);
    for (std::size_t index = 0; index < console.colorTable.size(); ++index)
        console.colorTable[index] = *bytes.U32(ConsoleColorTableOffset + 4 * index);
    return console;
}

std::optional<DWORD> ReadConsoleCodePage(const DataBlock& block)
{
    if (block.bytes.size() < ConsoleCodePageBlockSize)
        return std::nullopt;
    return block.bytes.U32(ConsoleCodePageOffset);
}

// Only a missing length field gives nothing. Each later field is judged alone, so a short block
// still yields what it holds.
std::optional<TrackerBlock> ReadTrackerBlock(const DataBlock& block)
{
    std::optional<DWORD> length = block.bytes.U32(TrackerLengthOffset);
    if (!length)
        return std::nullopt;
    TrackerBlock tracker;
    tracker.length = *length;
    // The field ends tell which fields the length covers; the sum wraps at 32 bits.
    const DWORD end = *length + static_cast<DWORD>(TrackerLengthOffset);
    // A field ending exactly at `end` is covered. A length near the 32-bit maximum wraps to a
    // small end and so covers nothing.
    auto covers = [end](std::size_t offset, std::size_t size) { return end >= offset + size; };
    tracker.coversVersion = covers(TrackerVersionOffset, sizeof(DWORD));
    if (tracker.coversVersion)
        tracker.version = block.bytes.U32(TrackerVersionOffset);
    tracker.coversMachine = covers(TrackerMachineOffset, TrackerMachineSize);
    // Read whether covered or not, and open to the end of the block; coversMachine tells whether
    // the length includes it.
    tracker.machine = TextIn(block.bytes, TrackerMachineOffset, TextEncoding::Ansi);
    auto guid = [&](std::size_t offset, TrackerBlock::GuidField& field) {
        // Keeps two facts apart: what the length claims and what the bytes hold. A covered field
        // without a value was cut off by the block's end.
        field.covered = covers(offset, sizeof(GUID));
        if (field.covered)
            field.value = block.bytes.Guid(offset);
    };
    guid(TrackerVolumeOffset, tracker.droidVolume);
    guid(TrackerObjectOffset, tracker.droidFile);
    guid(TrackerBirthVolumeOffset, tracker.birthDroidVolume);
    guid(TrackerBirthObjectOffset, tracker.birthDroidFile);
    return tracker;
}

std::optional<SpecialFolderBlock> ReadSpecialFolderBlock(const DataBlock& block)
{
    // The size must match exactly, unlike the console blocks, where a longer one passes; both
    // reads below rely on it.
    if (block.bytes.size() != SpecialFolderBlockSize)
        return std::nullopt;
    return SpecialFolderBlock{*block.bytes.U32(SpecialFolderIdOffset), *block.bytes.U32(SpecialFolderItemOffset)};
}

std::optional<KnownFolderBlock> ReadKnownFolderBlock(const DataBlock& block)
{
    if (block.bytes.size() != KnownFolderBlockSize)
        return std::nullopt;
    return KnownFolderBlock{*block.bytes.Guid(KnownFolderIdOffset), *block.bytes.U32(KnownFolderItemOffset)};
}

TextAt ReadShimLayerName(const DataBlock& block)
{
    return TextIn(block.bytes, BlockDataOffset, TextEncoding::Utf16);
}

// Passes on the list's own offset as well, so positions in it can be given in the same terms as
// the block's.
IdListView ReadVistaIdList(const DataBlock& block)
{
    return IdListView(block.bytes.From(BlockDataOffset), block.offset + BlockDataOffset);
}

BoundedBytes ReadPropertyStoreData(const DataBlock& block) { return block.bytes.From(BlockDataOffset); }

namespace {

// The decoded view, or nothing.
template <class View>
BlockContents Contents(const std::optional<View>& view)
{
    if (view)
        return *view;
    return std::monostate();
}

}  // namespace

// Gives monostate for an unknown signature and for a known one whose block does not have the
// needed size.
BlockContents DecodeBlock(const DataBlock& block)
{
    switch (block.signature) {
    case EXP_SZ_LINK_SIG:
    case EXP_SZ_ICON_SIG:
    case EXP_DARWIN_ID_SIG:
        // A block that ends at or before the Unicode text's offset has no such text and is not
        // decoded at all.
        if (block.size <= ExpSzWideOffset)
            return std::monostate();
        return ReadEnvironmentBlock(block);
    case NT_CONSOLE_PROPS_SIG:
        return Contents(ReadConsoleBlock(block));
    case NT_FE_CONSOLE_PROPS_SIG:
        if (const std::optional<DWORD> codePage = ReadConsoleCodePage(block))
            return ConsoleCodePageBlock{*codePage};
        return std::monostate();
    case EXP_TRACKER_SIG:
        return Contents(ReadTrackerBlock(block));
    case EXP_SPECIAL_FOLDER_SIG:
        return Contents(ReadSpecialFolderBlock(block));
    case EXP_KNOWN_FOLDER_SIG:
        return Contents(ReadKnownFolderBlock(block));
    case EXP_SHIM_SIG:
        // The layer name, property store and ID list have no size check here; an empty block gives
        // a view of empty bytes, not monostate.
        return ShimBlock{ReadShimLayerName(block)};
    case EXP_PROPERTYSTORAGE_SIG:
        return PropertyStoreBlock{ReadPropertyStoreData(block)};
    case EXP_VISTA_ID_LIST_SIG:
        return VistaIdListBlock{ReadVistaIdList(block)};
    default:
        return std::monostate();
    }
}

}  // namespace linkformat
