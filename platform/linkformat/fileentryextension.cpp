/*
 * Writes the dates, long name and file reference from the extension block at the end of a file
 * system item. The block is located and checked once, and each field is then read from it alone.
 * All keys are written in a fixed order whatever is found, with null for a value that is absent.
 */
#include "linkformat/fileentryextension.h"

#include "linkformat/linklayout.h"
#include "linkformat/timefields.h"

namespace {

constexpr std::size_t ExtensionCreatedOffset = 8;   // DOS date, then time
constexpr std::size_t ExtensionAccessedOffset = 12;
constexpr std::size_t ExtensionFileReferenceOffset = 20;  // from version 7 on
constexpr WORD FileReferenceVersion = 7;

// The extension block, found through the offset in the item's last two bytes.
bool FindExtension(const BoundedBytes& item, BoundedBytes& extension, WORD& version)
{
    // Set step by step in the condition below, where each test relies on the ones before it, so
    // their order matters. The offset counts from the item's start, and the block's first word is
    // its size. The extra 2 in the minimum size leaves room for the closing offset.
    WORD offset, size;
    DWORD signature;
    return item.size() >= 2 && item.U16(item.size() - 2, offset) && offset >= FileSystemItemNameOffset &&
           item.U16(offset, size) && size >= FileEntryExtensionHeaderSize + 2 && item.Part(offset, size, extension) &&
           extension.U16(2, version) && extension.U32(4, signature) && signature == FileEntryExtensionSignature;
}

// Writes null unless both halves can be read.
void KeyDosTimeAt(FieldSink& sink, std::string_view key, const BoundedBytes& extension, std::size_t offset)
{
    WORD date, time;
    if (extension.U16(offset, date) && extension.U16(offset + 2, time))
        KeyDosDateTime(sink, key, date, time);
    else {
        sink.Key(key);
        sink.Null();
    }
}

}  // namespace

void WriteFileEntryExtension(FieldSink& sink, const BoundedBytes& item)
{
    BoundedBytes extension;
    WORD version = 0;
    const bool found = FindExtension(item, extension, version);
    // A block with a wrong signature has already been stored by then; emptying it makes the date
    // reads fail and give null.
    if (!found)
        extension = BoundedBytes();

    KeyDosTimeAt(sink, "created", extension, ExtensionCreatedOffset);
    KeyDosTimeAt(sink, "accessed", extension, ExtensionAccessedOffset);

    // The block's last two bytes are its offset, not text.
    sink.Key("long_name");
    BoundedBytes text;
    std::u16string name;
    bool named = false;
    // The subtraction cannot wrap, because a found block has at least the header and 2 more bytes.
    if (found && extension.Part(0, extension.size() - 2, text))
        for (const FileEntryLongName& known : FileEntryLongNames)
            if (known.version == version)
                named = text.Wide(known.offset, name);
    if (named)
        sink.Text(name);
    else
        sink.Null();

    // Set only when `referenced` is true, so they must not be read otherwise.
    DWORD low, high;
    const bool referenced = found && version >= FileReferenceVersion &&
                            extension.U32(ExtensionFileReferenceOffset, low) &&
                            extension.U32(ExtensionFileReferenceOffset + 4, high);
    // The 64-bit reference splits into a 48-bit entry and a 16-bit sequence. With low 0x00001234
    // and high 0x00050001, the entry is 0x100001234 and the sequence is 5.
    sink.Key("mft_entry");
    if (referenced)
        sink.Unsigned(low | static_cast<ULONGLONG>(high & 0xFFFF) << 32);
    else
        sink.Null();
    sink.Key("mft_sequence");
    if (referenced)
        sink.Unsigned(high >> 16);
    else
        sink.Null();
}
