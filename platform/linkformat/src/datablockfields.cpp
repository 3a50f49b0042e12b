/*
 * Writes the decoded fields of one data block to a sink, choosing the reader by signature. Two
 * results are kept apart: `decoded` says whether the block's layout was understood, and if not its
 * bytes are written as hex; `whole` is what the caller gets and says whether a nested property
 * store or item list was read completely.
 */
#include "linkformat/datablockfields.h"

#include "linkformat/consoleblock.h"
#include "linkformat/datablocknames.h"
#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "linkformat/propertystorefields.h"
#include "linkformat/shellitemfields.h"
#include "linkformat/trackerblock.h"

namespace linkformat {

namespace {

bool WriteTextPair(FieldSink& sink, const DataBlock& block)
{
    // Returns before writing a key, so the raw data that the caller writes instead does not follow
    // half a pair.
    if (block.size <= ExpSzWideOffset)
        return false;
    const EnvironmentBlock texts = ReadEnvironmentBlock(block);
    // The ANSI text's bytes run on to the end of the block, over the Unicode text, so the limit is
    // what stops a text without a NUL.
    KeyText(sink, "ansi", texts.ansi.UpTo(MAX_PATH));
    KeyText(sink, "unicode", texts.unicode.UpTo(MAX_PATH));
    return true;
}

// Shared by the special and known folder blocks, whose identifiers differ in type and are written
// by the caller first.
void WriteFolder(FieldSink& sink, const char* name, DWORD offset)
{
    KeyAsciiOrNull(sink, "folder_name", name);
    KeyUnsigned(sink, "offset_in_id_list", offset);
}

void WriteData(FieldSink& sink, const DataBlock& block)
{
    const BoundedBytes data = block.bytes.From(DataBlockHeaderSize);
    KeyUnsigned(sink, "data_size", data.size());
    KeyHex(sink, "data", data);
}

}  // namespace


// A block too short for its layout still returns true, since its bytes are written as data; false
// comes just from the property store and item list cases.
bool WriteDataBlockFields(FieldSink& sink, const DataBlock& block)
{
    const DataBlockSpelling* spelling = FindDataBlockSpelling(block.signature);
    // An unknown signature has no table row, so the name is passed as null.
    KeyAsciiOrNull(sink, "name", spelling ? spelling->inspectName : nullptr);
    bool whole = true;
    bool decoded = true;
    switch (block.signature) {
    case EXP_SZ_LINK_SIG:
    case EXP_SZ_ICON_SIG:
    case EXP_DARWIN_ID_SIG:
        decoded = WriteTextPair(sink, block);
        break;
    case NT_CONSOLE_PROPS_SIG:
        if (std::optional<ConsoleBlock> console = ReadConsoleBlock(block))
            WriteConsoleFields(sink, *console);
        else
            decoded = false;
        break;
    case NT_FE_CONSOLE_PROPS_SIG:
        if (std::optional<DWORD> codePage = ReadConsoleCodePage(block))
            KeyUnsigned(sink, "code_page", *codePage);
        else
            decoded = false;
        break;
    case EXP_TRACKER_SIG:
        if (std::optional<TrackerBlock> tracker = ReadTrackerBlock(block))
            WriteTrackerFields(sink, *tracker);
        else
            decoded = false;
        break;
    case EXP_SPECIAL_FOLDER_SIG:
        if (std::optional<SpecialFolderBlock> folder = ReadSpecialFolderBlock(block)) {
            KeyUnsigned(sink, "folder_id", folder->folderId);
            WriteFolder(sink, CsidlName(folder->folderId), folder->offset);
        } else {
            decoded = false;
        }
        break;
    case EXP_KNOWN_FOLDER_SIG:
        if (std::optional<KnownFolderBlock> folder = ReadKnownFolderBlock(block)) {
            KeyGuid(sink, "folder_id", folder->folderId);
            WriteFolder(sink, KnownFolderName(folder->folderId), folder->offset);
        } else {
            decoded = false;
        }
        break;
    case EXP_SHIM_SIG:
        KeyText(sink, "layer_name", ReadShimLayerName(block), NoCharacterLimit);
        break;
    case EXP_PROPERTYSTORAGE_SIG:
        whole = WritePropertyStore(sink, ReadPropertyStoreData(block));
        break;
    case EXP_VISTA_ID_LIST_SIG:
        // WriteShellItems writes an array and no key of its own, so the key has to come first.
        sink.Key("items");
        whole = WriteShellItems(sink, ReadVistaIdList(block));
        break;
    default:
        decoded = false;
        break;
    }
    // Reached by unknown signatures as well as known ones whose reader gave nothing, so no block's
    // content is dropped silently.
    if (!decoded)
        WriteData(sink, block);
    return whole;
}

}  // namespace linkformat
