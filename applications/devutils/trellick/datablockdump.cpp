#include "datablockdump.h"

#include <string>

#include <optional>

#include "fieldreads.h"
#include "idlistprinter.h"
#include "linkformat/linklayout.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"
#include "platform/shlwapi.h"
#include "visibletext.h"
#include "vocabulary.h"

namespace {

constexpr const char* Indent = " ";

// One block: its own size and signature fields, and its bytes, all of which lie
// inside its entry.
struct Block {
    BoundedBytes bytes;
    DWORD size;
    DWORD signature;
};

// Gives null for a signature that the table does not list, so that callers can choose their own
// fallback.
const char* TableName(DWORD signature)
{
    for (const NumberName& row : DataBlockNames)
        if (row.Value == signature)
            return row.Name;
    return nullptr;
}

void PrintNameLine(const char* name)
{
    wprintf(u" %hs\n", name);
}

// Ends a heading that has no decoded fields after it: with the table's name if there is one,
// otherwise with a bare line break.
void PrintDefaultEnding(DWORD signature)
{
    if (const char* name = TableName(signature))
        PrintNameLine(name);
    else
        wprintf(u"\n");
}

void PrintCutLine(const char* label)
{
    wprintf(u"%hs%hs=%ls\n", Indent, label, CutMarker);
}

void PrintTextPair(const Block& block)
{
    wprintf(u"%hs%hs=%ls\n", Indent, "Ansi", NarrowTextAt(block.bytes, ExpSzAnsiOffset, MAX_PATH).c_str());
    wprintf(u"%hs%hs=%ls\n", Indent, "Wide", WideTextAt(block.bytes, ExpSzWideOffset, MAX_PATH).c_str());
}

void PrintConsole(const Block& block)
{
    // Decoded only when the block is whole, which holds both numbers.
    auto insert = static_cast<int>(*FieldU32(block.bytes, ConsoleInsertModeOffset));
    auto quick = static_cast<int>(*FieldU32(block.bytes, ConsoleQuickEditOffset));
    wprintf(u"%hsInsert=%d Quick=%d %ls\n", Indent, insert, quick,
            WideTextAt(block.bytes, ConsoleFaceNameOffset).c_str());
}

void PrintSpecialFolder(const Block& block)
{
    wprintf(u"%hsCSIDL=%#x Offset=%#x\n", Indent, *FieldU32(block.bytes, SpecialFolderIdOffset),
            *FieldU32(block.bytes, SpecialFolderItemOffset));
}

void PrintTrackerGuid(const Block& block, const char* name, std::size_t offset)
{
    if (std::optional<GUID> guid = FieldGuid(block.bytes, offset))
        Print(name, *guid, Indent);
    else
        PrintCutLine(name);
}

void PrintTracker(const Block& block)
{
    std::optional<DWORD> length = FieldU32(block.bytes, TrackerLengthOffset);
    if (!length) {
        PrintCutLine("Length");
        return;
    }
    // The field ends tell which fields the Length covers; it wraps like the platform's.
    DWORD end = *length + TrackerLengthOffset;
    auto covers = [end](std::size_t offset, std::size_t size) { return end >= offset + size; };
    if (covers(TrackerVersionOffset, sizeof(DWORD))) {
        if (std::optional<DWORD> version = FieldU32(block.bytes, TrackerVersionOffset))
            wprintf(u"%hsVersion=%d\n", Indent, static_cast<int>(*version));
        else
            PrintCutLine("Version");
    }
    if (covers(TrackerMachineOffset, TrackerMachineSize))
        wprintf(u"%hsMachine=%ls\n", Indent, NarrowTextAt(block.bytes, TrackerMachineOffset).c_str());
    if (covers(TrackerVolumeOffset, sizeof(GUID)))
        PrintTrackerGuid(block, "Volume", TrackerVolumeOffset);
    if (covers(TrackerObjectOffset, sizeof(GUID)))
        PrintTrackerGuid(block, "Object", TrackerObjectOffset);
    if (covers(TrackerBirthVolumeOffset, sizeof(GUID)))
        PrintTrackerGuid(block, "BirthVolume", TrackerBirthVolumeOffset);
    if (covers(TrackerBirthObjectOffset, sizeof(GUID)))
        PrintTrackerGuid(block, "BirthObject", TrackerBirthObjectOffset);
}

void PrintBlock(const Block& block)
{
    wprintf(u"DataBlock: %.8X %ub", block.signature, block.size);
    switch (block.signature) {
    case EXP_SZ_LINK_SIG:
    case EXP_SZ_ICON_SIG:
    case EXP_DARWIN_ID_SIG: {
        bool decoded = block.signature == EXP_DARWIN_ID_SIG ? block.size == sizeof(EXP_SZ_LINK) : block.size > ExpSzWideOffset;
        if (!decoded)
            break;
        PrintNameLine(block.signature == EXP_SZ_LINK_SIG   ? "SZ_LINK"
                      : block.signature == EXP_SZ_ICON_SIG ? "SZ_ICON/LOGO3"
                                                           : "DARWIN_LINK");
        PrintTextPair(block);
        return;
    }
    case NT_CONSOLE_PROPS_SIG:
        if (block.size < ConsoleBlockSize)
            break;
        PrintNameLine("NT_CONSOLE_PROPS");
        PrintConsole(block);
        return;
    case EXP_SPECIAL_FOLDER_SIG:
        if (block.size != SpecialFolderBlockSize)
            break;
        PrintNameLine(TableName(block.signature));
        PrintSpecialFolder(block);
        return;
    case EXP_TRACKER_SIG:
        PrintNameLine(TableName(block.signature));
        PrintTracker(block);
        return;
    case EXP_SHIM_SIG: {
        const char* name = TableName(block.signature);
        PrintNameLine(name ? name : "SHIM");
        wprintf(u"%hs%ls\n", Indent, WideTextAt(block.bytes, DataBlockHeaderSize).c_str());  // the layer name
        return;
    }
    case EXP_VISTA_ID_LIST_SIG:
        if (block.size < DataBlockHeaderSize + IDListEndMarkerSize)
            break;
        PrintNameLine(TableName(block.signature));
        Dump(reinterpret_cast<LPCITEMIDLIST>(block.bytes.data() + DataBlockHeaderSize), "",
             block.bytes.size() - DataBlockHeaderSize);
        return;
    default:
        break;
    }
    PrintDefaultEnding(block.signature);
}

// Prints the block at `block` of `size` bytes by its own size field, all of
// them inside its entry.
void PrintSizedBlock(const BYTE* block, DWORD size)
{
    const BoundedBytes bytes(block, size);
    DWORD signature;
    if (!bytes.U32(DataBlockSignatureField, signature)) {
        // Too short to hold its own signature.
        wprintf(u"DataBlock: %ls %ub\n", CutMarker, size);
        return;
    }
    PrintBlock(Block{bytes, size, signature});
}

// Prints the entry at `entry` of `entrySize` bytes (at least 4).
void PrintEntry(const BYTE* entry, DWORD entrySize)
{
    const BoundedBytes bytes(entry, entrySize);
    DWORD signature;
    if (!bytes.U32(DataBlockSignatureField, signature) || signature != WrappingBlockSignature) {
        PrintSizedBlock(entry, entrySize);
        return;
    }
    // A wrapping entry holds a whole block behind its own header.
    const BoundedBytes wrapped = bytes.From(DataBlockHeaderSize);
    DWORD wrappedSize, wrappedSignature;
    if (!wrapped.U32(DataBlockSizeField, wrappedSize) || !wrapped.U32(DataBlockSignatureField, wrappedSignature)) {
        wprintf(u"DataBlock: %.8X %ub %ls\n", WrappingBlockSignature, entrySize, CutMarker);
        return;
    }
    if (wrappedSize > wrapped.size()) {
        wprintf(u"DataBlock: %.8X %ub %ls\n", wrappedSignature, wrappedSize, CutMarker);
        return;
    }
    PrintSizedBlock(wrapped.data(), wrappedSize);
}

}  // namespace

void Print(const char* name, const GUID& guid, const char* indent)
{
    // A braced GUID is 38 characters long; the last place is for the terminator.
    WCHAR text[39];
    StringFromGUID2(guid, text, 39);
    wprintf(u"%hs%hs=%ls\n", indent, name, text);
}

HRESULT DumpDataBlocks(IStream* stream)
{
    LPDBLIST list = nullptr;
    HRESULT result = SHReadDataBlockList(stream, &list);
    if (FAILED(result))
        return result;
    for (const BYTE* entry = reinterpret_cast<const BYTE*>(list); entry;) {
        // The list ends with a zero size field, so each entry's size lies within it.
        DWORD entrySize;
        BoundedBytes(entry, sizeof entrySize).U32(DataBlockSizeField, entrySize);
        if (entrySize <= 3)
            break;
        PrintEntry(entry, entrySize);
        entry += entrySize;
    }
    SHFreeDataBlockList(list);
    return result;
}
