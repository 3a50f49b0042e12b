#include "datablockdump.h"

#include <string>

#include <optional>
#include <variant>

#include "idlistprinter.h"
#include "linkformat/datablocknames.h"
#include "linkformat/datablocks.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"
#include "platform/shlwapi.h"
#include "visibletext.h"

namespace {

constexpr const char* Indent = " ";

using linkformat::DataBlock;

// The command line's word for the block, which names a block that is not decoded.
const char* CommandLineWord(DWORD signature)
{
    const linkformat::DataBlockSpelling* spelling = linkformat::FindDataBlockSpelling(signature);
    return spelling ? spelling->Word() : nullptr;
}

// The name of a block that is decoded.
const char* DumpName(DWORD signature) { return linkformat::FindDataBlockSpelling(signature)->DumpName(); }

void PrintNameLine(const char* name)
{
    wprintf(u" %hs\n", name);
}

void PrintDefaultEnding(DWORD signature)
{
    if (const char* name = CommandLineWord(signature))
        PrintNameLine(name);
    else
        wprintf(u"\n");
}

void PrintCutLine(const char* label)
{
    wprintf(u"%hs%hs=%ls\n", Indent, label, CutMarker);
}

void PrintTextPair(const linkformat::EnvironmentBlock& texts)
{
    wprintf(u"%hs%hs=%ls\n", Indent, "Ansi", VisibleText(texts.ansi, MAX_PATH).c_str());
    wprintf(u"%hs%hs=%ls\n", Indent, "Wide", VisibleText(texts.unicode, MAX_PATH).c_str());
}

void PrintConsole(const linkformat::ConsoleBlock& console)
{
    wprintf(u"%hsInsert=%d Quick=%d %ls\n", Indent, static_cast<int>(console.insertMode),
            static_cast<int>(console.quickEdit), VisibleText(console.faceName).c_str());
}

void PrintSpecialFolder(const linkformat::SpecialFolderBlock& folder)
{
    wprintf(u"%hsCSIDL=%#x Offset=%#x\n", Indent, folder.folderId, folder.offset);
}

void PrintTrackerGuid(const char* name, const linkformat::TrackerBlock::GuidField& field)
{
    if (!field.covered)
        return;
    if (field.value)
        Print(name, *field.value, Indent);
    else
        PrintCutLine(name);
}

void PrintTracker(const DataBlock& block)
{
    std::optional<linkformat::TrackerBlock> tracker = linkformat::ReadTrackerBlock(block);
    if (!tracker) {
        PrintCutLine("Length");
        return;
    }
    if (tracker->coversVersion) {
        if (tracker->version)
            wprintf(u"%hsVersion=%d\n", Indent, static_cast<int>(*tracker->version));
        else
            PrintCutLine("Version");
    }
    if (tracker->coversMachine)
        wprintf(u"%hsMachine=%ls\n", Indent, VisibleText(tracker->machine).c_str());
    PrintTrackerGuid("Volume", tracker->droidVolume);
    PrintTrackerGuid("Object", tracker->droidFile);
    PrintTrackerGuid("BirthVolume", tracker->birthDroidVolume);
    PrintTrackerGuid("BirthObject", tracker->birthDroidFile);
}

void PrintBlock(const DataBlock& block)
{
    wprintf(u"DataBlock: %.8X %ub", block.signature, block.size);
    switch (block.signature) {
    case EXP_SZ_LINK_SIG:
    case EXP_SZ_ICON_SIG:
    case EXP_DARWIN_ID_SIG: {
        const linkformat::BlockContents contents = linkformat::DecodeBlock(block);
        const auto* texts = std::get_if<linkformat::EnvironmentBlock>(&contents);
        // A Darwin block is shown decoded only at its full size.
        if (!texts || (block.signature == EXP_DARWIN_ID_SIG && block.size != sizeof(EXP_SZ_LINK)))
            break;
        PrintNameLine(DumpName(block.signature));
        PrintTextPair(*texts);
        return;
    }
    case NT_CONSOLE_PROPS_SIG:
        if (std::optional<linkformat::ConsoleBlock> console = linkformat::ReadConsoleBlock(block)) {
            PrintNameLine(DumpName(block.signature));
            PrintConsole(*console);
            return;
        }
        break;
    case EXP_SPECIAL_FOLDER_SIG:
        if (std::optional<linkformat::SpecialFolderBlock> folder = linkformat::ReadSpecialFolderBlock(block)) {
            PrintNameLine(DumpName(block.signature));
            PrintSpecialFolder(*folder);
            return;
        }
        break;
    case EXP_TRACKER_SIG:
        PrintNameLine(DumpName(block.signature));
        PrintTracker(block);
        return;
    case EXP_SHIM_SIG:
        PrintNameLine(DumpName(block.signature));
        wprintf(u"%hs%ls\n", Indent, VisibleText(linkformat::ReadShimLayerName(block)).c_str());
        return;
    case EXP_VISTA_ID_LIST_SIG:
        if (block.size < linkformat::DataBlockHeaderSize + linkformat::IDListEndMarkerSize)
            break;
        PrintNameLine(DumpName(block.signature));
        Dump(linkformat::ReadVistaIdList(block), "");
        return;
    default:
        break;
    }
    PrintDefaultEnding(block.signature);
}

// Prints an entry of the list; a wrapping entry holds a whole block behind its own header.
void PrintEntry(const DataBlock& entry)
{
    std::optional<linkformat::WrappedBlock> wrapped = linkformat::Unwrap(entry);
    if (!wrapped) {
        PrintBlock(entry);
        return;
    }
    switch (wrapped->kind) {
    case linkformat::WrappedBlock::HeaderCut:
        wprintf(u"DataBlock: %.8X %ub %ls\n", linkformat::WrappingBlockSignature, entry.size, CutMarker);
        return;
    case linkformat::WrappedBlock::BodyCut:
        wprintf(u"DataBlock: %.8X %ub %ls\n", wrapped->block.signature, wrapped->block.size, CutMarker);
        return;
    case linkformat::WrappedBlock::TooShort:
        // Too short to hold its own signature.
        wprintf(u"DataBlock: %ls %ub\n", CutMarker, wrapped->block.size);
        return;
    case linkformat::WrappedBlock::Whole:
        PrintBlock(wrapped->block);
        return;
    }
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
    if (FAILED(result) || !list)
        return result;
    // The list holds whole blocks and ends with a zero size field.
    for (const DataBlock& entry : linkformat::DataBlockListView(linkformat::BoundedBytes::SelfEnding(list)))
        PrintEntry(entry);
    SHFreeDataBlockList(list);
    return result;
}
