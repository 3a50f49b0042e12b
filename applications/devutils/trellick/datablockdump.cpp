#include "datablockdump.h"

#include <string>

#include <cstring>
#include <optional>

#include "linkformat/boundedbytes.h"

#include "idlistprinter.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"
#include "platform/shlwapi.h"
#include "visibletext.h"
#include "vocabulary.h"

namespace {

constexpr const char* Indent = " ";
constexpr DWORD WrappingSignature = 0xFFFFFFFF;
constexpr std::size_t BlockHeaderSize = sizeof(DATABLOCK_HEADER);

// One block: its own size and signature fields, and its bytes, all of which lie
// inside its entry.
struct Block {
    BoundedBytes bytes;
    DWORD size;
    DWORD signature;
};

DWORD ReadDword(const BYTE* bytes)
{
    DWORD value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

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
    wprintf(u"%hs%hs=%ls\n", Indent, "Ansi", block.bytes.NarrowText(8, 260).c_str());
    wprintf(u"%hs%hs=%ls\n", Indent, "Wide", block.bytes.WideText(268, 260).c_str());
}

void PrintConsole(const Block& block)
{
    // Decoded only at 204 bytes or more, which hold both numbers.
    int insert = *block.bytes.Field<int>(120);
    int quick = *block.bytes.Field<int>(116);
    wprintf(u"%hsInsert=%d Quick=%d %ls\n", Indent, insert, quick, block.bytes.WideText(44).c_str());
}

void PrintSpecialFolder(const Block& block)
{
    wprintf(u"%hsCSIDL=%#x Offset=%#x\n", Indent, *block.bytes.Field<DWORD>(8), *block.bytes.Field<DWORD>(12));
}

void PrintTrackerGuid(const Block& block, const char* name, std::size_t offset)
{
    if (std::optional<GUID> guid = block.bytes.Field<GUID>(offset))
        Print(name, *guid, Indent);
    else
        PrintCutLine(name);
}

void PrintTracker(const Block& block)
{
    std::optional<DWORD> length = block.bytes.Field<DWORD>(8);
    if (!length) {
        PrintCutLine("Length");
        return;
    }
    // The field ends tell which fields the Length covers; it wraps like the platform's.
    DWORD end = *length + 8;
    if (end > 15) {
        if (std::optional<int> version = block.bytes.Field<int>(12))
            wprintf(u"%hsVersion=%d\n", Indent, *version);
        else
            PrintCutLine("Version");
    }
    if (end > 31)
        wprintf(u"%hsMachine=%ls\n", Indent, block.bytes.NarrowText(16).c_str());
    if (end > 47)
        PrintTrackerGuid(block, "Volume", 32);
    if (end > 63)
        PrintTrackerGuid(block, "Object", 48);
    if (end > 79)
        PrintTrackerGuid(block, "BirthVolume", 64);
    if (end > 95)
        PrintTrackerGuid(block, "BirthObject", 80);
}

void PrintBlock(const Block& block)
{
    wprintf(u"DataBlock: %.8X %ub", block.signature, block.size);
    switch (block.signature) {
    case EXP_SZ_LINK_SIG:
    case EXP_SZ_ICON_SIG:
    case EXP_DARWIN_ID_SIG: {
        bool decoded = block.signature == EXP_DARWIN_ID_SIG ? block.size == sizeof(EXP_SZ_LINK) : block.size > 268;
        if (!decoded)
            break;
        PrintNameLine(block.signature == EXP_SZ_LINK_SIG   ? "SZ_LINK"
                      : block.signature == EXP_SZ_ICON_SIG ? "SZ_ICON/LOGO3"
                                                           : "DARWIN_LINK");
        PrintTextPair(block);
        return;
    }
    case NT_CONSOLE_PROPS_SIG:
        if (block.size <= 203)
            break;
        PrintNameLine("NT_CONSOLE_PROPS");
        PrintConsole(block);
        return;
    case EXP_SPECIAL_FOLDER_SIG:
        if (block.size != 16)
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
        wprintf(u"%hs%ls\n", Indent, block.bytes.WideText(8).c_str());
        return;
    }
    case EXP_VISTA_ID_LIST_SIG:
        if (block.size <= 9)
            break;
        PrintNameLine(TableName(block.signature));
        Dump(reinterpret_cast<LPCITEMIDLIST>(block.bytes.base + 8), "", block.bytes.available - 8);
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
    if (size < BlockHeaderSize) {
        // Too short to hold its own signature.
        wprintf(u"DataBlock: %ls %ub\n", CutMarker, size);
        return;
    }
    PrintBlock(Block{{block, size}, size, ReadDword(block + 4)});
}

// Prints the entry at `entry` of `entrySize` bytes (at least 4).
void PrintEntry(const BYTE* entry, DWORD entrySize)
{
    if (entrySize < BlockHeaderSize || ReadDword(entry + 4) != WrappingSignature) {
        PrintSizedBlock(entry, entrySize);
        return;
    }
    // A wrapping entry holds a whole block behind its own header.
    if (entrySize < 2 * BlockHeaderSize) {
        wprintf(u"DataBlock: %.8X %ub %ls\n", WrappingSignature, entrySize, CutMarker);
        return;
    }
    const BYTE* wrapped = entry + BlockHeaderSize;
    DWORD wrappedSize = ReadDword(wrapped);
    if (wrappedSize > entrySize - BlockHeaderSize) {
        wprintf(u"DataBlock: %.8X %ub %ls\n", ReadDword(wrapped + 4), wrappedSize, CutMarker);
        return;
    }
    PrintSizedBlock(wrapped, wrappedSize);
}

}  // namespace

void Print(const char* name, const GUID& guid, const char* indent)
{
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
        DWORD entrySize = ReadDword(entry);
        if (entrySize <= 3)
            break;
        PrintEntry(entry, entrySize);
        entry += entrySize;
    }
    SHFreeDataBlockList(list);
    return result;
}
