/*
 * Writes the fields of one extra data block to a sink, choosing a decoder by the block's
 * signature. The name goes first, then the decoded fields, or the raw bytes when no decoder
 * accepts the block. Decoders that can refuse do their checks before their first write, so the raw
 * form never follows half-written fields. Property stores and item lists instead report whether
 * they were read whole, and that becomes the function's result.
 */
#include "linkformat/datablockfields.h"

#include "linkformat/consoleblock.h"
#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "linkformat/propertystore.h"
#include "linkformat/shellitemfields.h"
#include "linkformat/trackerblock.h"

namespace {

struct BlockName {
    DWORD signature;
    const char* name;
};

// Only supplies names; decoding is chosen by the switch in WriteDataBlockFields. A new kind of
// block needs an entry in both, or it gets a name with raw data, or fields with a null name.
constexpr BlockName BlockNames[] = {
    {EXP_SZ_LINK_SIG, "SZ_LINK"},           {NT_CONSOLE_PROPS_SIG, "CONSOLE"},
    {EXP_TRACKER_SIG, "TRACKER"},           {NT_FE_CONSOLE_PROPS_SIG, "CONSOLE_FE"},
    {EXP_SPECIAL_FOLDER_SIG, "SPECIAL_FOLDER"}, {EXP_DARWIN_ID_SIG, "DARWIN"},
    {EXP_SZ_ICON_SIG, "SZ_ICON"},           {EXP_SHIM_SIG, "SHIM"},
    {EXP_PROPERTYSTORAGE_SIG, "PROPERTY_STORE"}, {EXP_KNOWN_FOLDER_SIG, "KNOWN_FOLDER"},
    {EXP_VISTA_ID_LIST_SIG, "VISTA_IDLIST"},
};

// Used for both halves: 260 bytes of ANSI text, but 260 units, or 520 bytes, of UTF-16.
constexpr std::size_t TextPairChars = 260;
constexpr std::size_t ConsoleCodePageOffset = 8;
constexpr std::size_t KnownFolderIdOffset = 8;
constexpr std::size_t KnownFolderItemOffset = 24;
// The 4-byte item offset at 24 ends here.
constexpr DWORD KnownFolderBlockSize = 28;

// The block must reach past the start of the wide text, but need not hold all of it: a cut-off
// wide text is written as far as it goes.
bool WriteTextPair(FieldSink& sink, const BoundedBytes& block)
{
    if (block.size() <= ExpSzWideOffset)
        return false;
    BoundedBytes ansi;
    (void)block.Part(ExpSzAnsiOffset, TextPairChars, ansi);
    KeyText(sink, "ansi", AnsiTextAt(ansi, 0, TextPairChars));
    KeyText(sink, "unicode", Utf16TextAt(block, ExpSzWideOffset, TextPairChars));
    return true;
}

// Reads both values before writing either, so a refusal leaves no fields behind.
bool WriteSpecialFolder(FieldSink& sink, const BoundedBytes& block)
{
    DWORD folder, offset;
    if (block.size() < SpecialFolderBlockSize || !block.U32(SpecialFolderIdOffset, folder) ||
        !block.U32(SpecialFolderItemOffset, offset))
        return false;
    KeyUnsigned(sink, "folder_id", folder);
    // The number is written beside the name, so an id without a name is still identifiable.
    KeyAsciiOrNull(sink, "folder_name", CsidlName(folder));
    KeyUnsigned(sink, "offset_in_id_list", offset);
    return true;
}

bool WriteKnownFolder(FieldSink& sink, const BoundedBytes& block)
{
    GUID folder;
    DWORD offset;
    if (block.size() < KnownFolderBlockSize || !block.Guid(KnownFolderIdOffset, folder) ||
        !block.U32(KnownFolderItemOffset, offset))
        return false;
    KeyGuid(sink, "folder_id", folder);
    KeyAsciiOrNull(sink, "folder_name", KnownFolderName(folder));
    KeyUnsigned(sink, "offset_in_id_list", offset);
    return true;
}

// Needs no size check of its own: the read fails unless the block has the 4 bytes at offset 8.
bool WriteConsoleCodePage(FieldSink& sink, const BoundedBytes& block)
{
    DWORD codePage;
    if (!block.U32(ConsoleCodePageOffset, codePage))
        return false;
    KeyUnsigned(sink, "code_page", codePage);
    return true;
}

// The fallback for unknown or refused blocks. The size counts bytes after the header, not hex
// digits.
void WriteData(FieldSink& sink, const BoundedBytes& block)
{
    const BoundedBytes data = block.From(DataBlockHeaderSize);
    KeyUnsigned(sink, "data_size", data.size());
    KeyHex(sink, "data", data);
}

}  // namespace

const char* DataBlockName(DWORD signature)
{
    for (const BlockName& row : BlockNames)
        if (row.signature == signature)
            return row.name;
    return nullptr;
}

// Keeps two outcomes apart. `decoded` decides whether raw data is written; `whole` is returned,
// and is false only when a property store or an item list was not read completely. An unknown or
// too short block therefore still returns true.
bool WriteDataBlockFields(FieldSink& sink, DWORD signature, const BoundedBytes& block, ULONGLONG fileOffset)
{
    KeyAsciiOrNull(sink, "name", DataBlockName(signature));
    bool whole = true;
    bool decoded;
    switch (signature) {
    case EXP_SZ_LINK_SIG:
    case EXP_SZ_ICON_SIG:
    case EXP_DARWIN_ID_SIG:
        decoded = WriteTextPair(sink, block);
        break;
    case NT_CONSOLE_PROPS_SIG:
        decoded = WriteConsoleFields(sink, block);
        break;
    case NT_FE_CONSOLE_PROPS_SIG:
        decoded = WriteConsoleCodePage(sink, block);
        break;
    case EXP_TRACKER_SIG:
        decoded = WriteTrackerFields(sink, block);
        break;
    case EXP_SPECIAL_FOLDER_SIG:
        decoded = WriteSpecialFolder(sink, block);
        break;
    case EXP_KNOWN_FOLDER_SIG:
        decoded = WriteKnownFolder(sink, block);
        break;
    case EXP_SHIM_SIG:
        // The block's size in bytes is more than the units it can hold, so the limit never cuts
        // the text; a zero unit or the block's end does.
        KeyText(sink, "layer_name", Utf16TextAt(block, DataBlockHeaderSize, block.size()));
        decoded = true;
        break;
    case EXP_PROPERTYSTORAGE_SIG:
        whole = WritePropertyStore(sink, block.From(DataBlockHeaderSize));
        decoded = true;
        break;
    case EXP_VISTA_ID_LIST_SIG:
        sink.Key("items");
        // Moved past the header along with the data, so the offset passed on still matches the
        // first item byte's place in the file.
        whole = WriteShellItems(sink, block.From(DataBlockHeaderSize), fileOffset + DataBlockHeaderSize);
        decoded = true;
        break;
    default:
        decoded = false;
        break;
    }
    if (!decoded)
        WriteData(sink, block);
    return whole;
}
