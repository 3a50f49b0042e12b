/*
 * Converts data blocks between a program's record, in the machine's byte order, and the bytes of a
 * link file. StoreBlockRecord and LoadBlockRecord mirror each other: both copy the bytes whole,
 * then rewrite the header and the wider-than-a-byte fields of the two record kinds they know. Any
 * other record keeps its body as it was.
 */
#include "linkformat/blockrecords.h"

#include <cstring>

namespace linkformat {

namespace {

static_assert(sizeof(EXP_SPECIAL_FOLDER) == SpecialFolderBlockSize);

// The exact size matters as much as the signature: the callers copy a whole EXP_SZ_LINK, which a
// shorter block could not fill.
bool IsPathRecord(DWORD signature, DWORD size)
{
    return size == sizeof(EXP_SZ_LINK) &&
           (signature == EXP_SZ_LINK_SIG || signature == EXP_SZ_ICON_SIG || signature == EXP_DARWIN_ID_SIG);
}

bool IsSpecialFolderRecord(DWORD signature, DWORD size)
{
    return signature == EXP_SPECIAL_FOLDER_SIG && size == SpecialFolderBlockSize;
}

}  // namespace

// The caller's record must hold at least `size` bytes and a full header. The size written comes
// from the argument, not from the record's own size field.
Bytes StoreBlockRecord(const void* record, DWORD size)
{
    // The program's own record, in its own byte order.
    DATABLOCK_HEADER header;
    std::memcpy(&header, record, sizeof header);
    const BYTE* bytes = static_cast<const BYTE*>(record);
    Bytes block(bytes, bytes + size);
    PutU32(block.data() + DataBlockSizeField, size);
    PutU32(block.data() + DataBlockSignatureField, header.dwSignature);
    if (IsPathRecord(header.dwSignature, size)) {
        EXP_SZ_LINK path;
        std::memcpy(&path, record, sizeof path);
        // Just the wide path needs converting; the ANSI path is single bytes, already right from
        // the copy.
        for (std::size_t index = 0; index < MAX_PATH; ++index)
            PutU16(block.data() + ExpSzWideOffset + 2 * index, path.swzTarget[index]);
    } else if (IsSpecialFolderRecord(header.dwSignature, size)) {
        EXP_SPECIAL_FOLDER folder;
        std::memcpy(&folder, record, sizeof folder);
        PutU32(block.data() + SpecialFolderIdOffset, folder.idSpecialFolder);
        PutU32(block.data() + SpecialFolderItemOffset, folder.cbOffset);
    }
    return block;
}

// The caller's record must have room for all of the block's bytes.
void LoadBlockRecord(const DataBlock& block, void* record)
{
    std::memcpy(record, block.bytes.data(), block.bytes.size());
    const DATABLOCK_HEADER header{block.size, block.signature};
    std::memcpy(record, &header, sizeof header);
    if (IsPathRecord(block.signature, block.size)) {
        EXP_SZ_LINK path;
        std::memcpy(&path, record, sizeof path);
        // The size checked by IsPathRecord puts every unit inside the block, so the reads are
        // dereferenced without a test.
        for (std::size_t index = 0; index < MAX_PATH; ++index)
            path.swzTarget[index] = *block.bytes.U16(ExpSzWideOffset + 2 * index);
        std::memcpy(record, &path, sizeof path);
    } else if (IsSpecialFolderRecord(block.signature, block.size)) {
        const EXP_SPECIAL_FOLDER folder{block.size, block.signature, *block.bytes.U32(SpecialFolderIdOffset),
                                         *block.bytes.U32(SpecialFolderItemOffset)};
        std::memcpy(record, &folder, sizeof folder);
    }
}

}  // namespace linkformat
