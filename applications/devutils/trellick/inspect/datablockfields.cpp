/*
 * Turns one extra data block into keyed fields: its name first, then whatever its contents variant
 * holds. std::visit picks the ContentsWriter overload for the type held, so every alternative of
 * the variant needs one for this to compile. Contents of std::monostate have no decoded fields,
 * and the block's bytes are written in their place. The result is true except where the property
 * store or ID list writer reports damage, which is passed on to the caller.
 */
#include "datablockfields.h"

#include "consolefields.h"
#include "linkformat/darwindescriptor.h"
#include "linkformat/datablocknames.h"
#include "linkformat/linklayout.h"
#include "linkformat/nametables.h"
#include "propertystorefields.h"
#include "shellitemfields.h"
#include "trackerfields.h"

using namespace linkformat;

namespace {

// Shared by both folder blocks, whose folder names come from different tables. `name` may be null,
// which is written as null, and the offset follows in either case.
void WriteFolder(FieldSink& sink, const char* name, DWORD offset)
{
    KeyAsciiOrNull(sink, "folder_name", name);
    KeyUnsigned(sink, "offset_in_id_list", offset);
}

void WriteData(FieldSink& sink, const DataBlock& block)
{
    // The size counts the bytes after the header and is the full length even when KeyHex cuts the
    // data: 5000 bytes give a data_size of 5000 but only 8192 digits, for the first 4096 bytes.
    const linkformat::BoundedBytes data = block.bytes.From(linkformat::DataBlockHeaderSize);
    KeyUnsigned(sink, "data_size", data.size());
    KeyHex(sink, "data", data);
}

// A DARWIN block's descriptor decoded (its Unicode text, else its ANSI one):
// each part null when the text is not a descriptor.
void WriteDarwinDescriptor(FieldSink& sink, const EnvironmentBlock& texts)
{
    std::u16string text = texts.unicode.UpTo(MAX_PATH);
    // The ANSI text is decoded in the sink's code page, so SetCodePage must come before this for a
    // record whose page is not the default.
    if (text.empty())
        text = texts.ansi.UpTo(MAX_PATH, sink.CodePage());
    const std::optional<DarwinDescriptor> descriptor = ReadDarwinDescriptor(text);
    sink.Key("product_code");
    descriptor ? sink.Guid(descriptor->productCode) : sink.Null();
    KeyTextOrNull(sink, "feature_name", descriptor ? std::optional(descriptor->featureName) : std::nullopt);
    sink.Key("component_code");
    // The component code is optional within a descriptor, so it can be null while the product code
    // and feature name are present; both tests must pass before it is dereferenced.
    descriptor && descriptor->componentCode ? sink.Guid(*descriptor->componentCode) : sink.Null();
}

// The decoded fields of each kind of contents; false when a block is damaged inside.
struct ContentsWriter {
    FieldSink& sink;
    // The type of the contents does not tell a DARWIN block from the others that share
    // EnvironmentBlock, so the signature is carried along to decide whether the descriptor is
    // written.
    DWORD signature;

    bool operator()(std::monostate) const { return true; }
    bool operator()(const EnvironmentBlock& texts) const
    {
        KeyText(sink, "ansi", texts.ansi, MAX_PATH);
        KeyText(sink, "unicode", texts.unicode, MAX_PATH);
        if (signature == EXP_DARWIN_ID_SIG)
            WriteDarwinDescriptor(sink, texts);
        return true;
    }
    bool operator()(const ConsoleBlock& console) const
    {
        WriteConsoleFields(sink, console);
        return true;
    }
    bool operator()(const ConsoleCodePageBlock& console) const
    {
        KeyUnsigned(sink, "code_page", console.codePage);
        return true;
    }
    bool operator()(const TrackerBlock& tracker) const
    {
        WriteTrackerFields(sink, tracker);
        return true;
    }
    bool operator()(const SpecialFolderBlock& folder) const
    {
        KeyUnsigned(sink, "csidl", folder.folderId);
        WriteFolder(sink, CsidlName(folder.folderId), folder.offset);
        return true;
    }
    bool operator()(const KnownFolderBlock& folder) const
    {
        KeyGuid(sink, "folder_id", folder.folderId);
        WriteFolder(sink, KnownFolderName(folder.folderId), folder.offset);
        return true;
    }
    bool operator()(const ShimBlock& shim) const
    {
        // Only a NUL or the end of the block's bytes ends this text.
        KeyText(sink, "layer_name", shim.layerName, NoCharacterLimit);
        return true;
    }
    bool operator()(const PropertyStoreBlock& store) const { return WritePropertyStore(sink, store.store); }
    bool operator()(const VistaIdListBlock& list) const
    {
        sink.Key("items");
        return WriteShellItems(sink, list.list);
    }
};

}  // namespace

bool WriteDataBlockFields(FieldSink& sink, const DataBlock& block, const BlockContents& contents)
{
    const DataBlockSpelling* spelling = FindDataBlockSpelling(block.signature);
    KeyAsciiOrNull(sink, "name", spelling ? spelling->InspectName() : nullptr);
    // This has to happen here because the visitor does not hold the block's bytes; its
    // std::monostate overload only returns true, so an undecoded block does not count as damaged.
    if (std::holds_alternative<std::monostate>(contents))
        WriteData(sink, block);
    return std::visit(ContentsWriter{sink, block.signature}, contents);
}
