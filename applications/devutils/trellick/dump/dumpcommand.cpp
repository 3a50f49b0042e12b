#include "dumpcommand.h"

#include <string>

#include "datablockdump.h"
#include "idlistprinter.h"
#include "linkaccess.h"
#include "linkformat/header.h"
#include "linkformat/stringsections.h"
#include "platform/kernel32.h"
#include "platform/msvcrt.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shellview.h"
#include "shlwapi/boundedstream.h"
#include "visibletext.h"
#include "vocabulary.h"

namespace {

constexpr const char* Indent = " ";

void PrintHeader(const linkformat::SHELL_LINK_HEADER& header)
{
    wprintf(u"%hs=%#.8x\n", "Flags", header.LinkFlags);
    DWORD remaining = header.LinkFlags;
    for (const NumberName& row : LinkFlagNames) {
        if ((remaining & row.Value) != 0)
            wprintf(u"%hs%#.8x:%hs\n", Indent, row.Value, row.Name);
        remaining &= ~row.Value;
    }
    if (remaining != 0)
        wprintf(u"%hs%#.8x:%hs\n", Indent, remaining, "?");
    wprintf(u"%hs=%#.8x\n", "FileAttributes", header.FileAttributes);
    wprintf(u"%hs=%u\n", "Size", header.FileSize);
    wprintf(u"%hs=%d\n", "IconIndex", header.IconIndex);
    wprintf(u"%hs=%d\n", "ShowCommand", static_cast<int>(header.ShowCommand));
    wprintf(u"%hs=%#.4x\n", "HotKey", static_cast<unsigned>(header.HotKey));
}

using LoadIDListFromStream = HRESULT (*)(IStream*, PUIDLIST_RELATIVE*);

// The shell's reader of a stored item ID list, exported by ordinal only.
HRESULT ReadAndDumpTargetIDList(IStream* stream)
{
    HMODULE shell = LoadLibraryA("SHELL32");
    if (!shell)
        return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    FARPROC routine = GetProcAddress(shell, MAKEINTRESOURCEA(26));
    if (!routine)
        routine = GetProcAddress(shell, MAKEINTRESOURCEA(846));
    HRESULT result = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    if (routine) {
        PUIDLIST_RELATIVE list = nullptr;
        result = reinterpret_cast<LoadIDListFromStream>(routine)(stream, &list);
        if (SUCCEEDED(result)) {
            Dump(list, "PIDL:");
            ILFree(list);
        }
    }
    FreeLibrary(shell);
    return result;
}

// `stat` is the file's status when it was opened: nothing past the size it
// gives is read, however the file grows meanwhile.
HRESULT RawPass(IStream* file, const STATSTG& stat)
{
    if (stat.cbSize.QuadPart > linkformat::MaxLinkFileBytes)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    BoundedStream bounded(file, 0, stat.cbSize.QuadPart);
    IStream* stream = &bounded;
    BYTE headerBytes[linkformat::LinkHeaderSize];
    HRESULT result = IStream_Read(stream, headerBytes, sizeof headerBytes);
    if (FAILED(result))
        return result;
    const linkformat::SHELL_LINK_HEADER header = *linkformat::ReadHeader(linkformat::BoundedBytes(headerBytes, sizeof headerBytes));
    PrintHeader(header);

    if ((header.LinkFlags & SLDF_HAS_ID_LIST) != 0) {
        result = ReadAndDumpTargetIDList(stream);
        if (FAILED(result))
            return result;
    }
    if ((header.LinkFlags & SLDF_HAS_LINK_INFO) != 0) {
        result = ReadAndDumpLinkInfo(stream);
        if (FAILED(result))
            return result;
    }
    static constexpr NumberName sections[] = {
        {SLDF_HAS_NAME, "NAME"},           {SLDF_HAS_RELPATH, "RELPATH"}, {SLDF_HAS_WORKINGDIR, "WORKINGDIR"},
        {SLDF_HAS_ARGS, "ARGS"},           {SLDF_HAS_ICONLOCATION, "ICONLOCATION"},
    };
    for (const NumberName& section : sections) {
        result = ReadAndDumpString(section.Name, section.Value, header, stream);
        if (FAILED(result))
            return result;
    }
    return DumpDataBlocks(stream);
}

bool SameTime(const FILETIME& one, const FILETIME& other)
{
    return one.dwLowDateTime == other.dwLowDateTime && one.dwHighDateTime == other.dwHighDateTime;
}

// Whether the open file was written since `before` was taken. (Its status
// change time would also move when the file is only renamed or removed,
// which leaves the bytes that were read as they were.)
bool ChangedSince(IStream* stream, const STATSTG& before)
{
    STATSTG now{};
    return FAILED(stream->Stat(&now, STATFLAG_NONAME)) || now.cbSize.QuadPart != before.cbSize.QuadPart ||
           !SameTime(now.mtime, before.mtime);
}

}  // namespace

HRESULT ReadAndDumpString(const char* label, unsigned int flag, const linkformat::tagSHELL_LINK_HEADER& header, IStream* stream)
{
    if ((header.LinkFlags & flag) == 0)
        return S_OK;
    // The section is read whole into one block, its count first.
    BYTE countField[sizeof(WORD)];
    HRESULT result = IStream_Read(stream, countField, sizeof countField);
    if (FAILED(result))
        return result;
    const WORD count = *linkformat::BoundedBytes(countField, sizeof countField).U16(0);
    const bool unicode = (header.LinkFlags & SLDF_UNICODE) != 0;
    const ULONG bytes = unicode ? count * 2u : count;
    BYTE* block = static_cast<BYTE*>(SHAlloc(sizeof countField + bytes));
    if (!block)
        return E_OUTOFMEMORY;
    block[0] = countField[0];
    block[1] = countField[1];
    result = IStream_Read(stream, block + sizeof countField, bytes);
    if (FAILED(result)) {
        SHFree(block);
        return result;
    }
    // The block holds the whole section.
    const linkformat::StringSection section = *linkformat::ReadStringSection(
        linkformat::BoundedBytes(block, sizeof countField + bytes), 0, unicode, linkformat::StringReadPolicy::Whole);
    wprintf(u"%hs=%ls\n", label, VisibleText(section.StoredText(), count).c_str());
    SHFree(block);
    return S_OK;
}

HRESULT DumpCommand(const WCHAR* path)
{
    IStream* stream = nullptr;
    HRESULT result = Open(path, &stream, nullptr, 0);
    if (FAILED(result))
        return result;
    STATSTG opened{};
    result = stream->Stat(&opened, STATFLAG_NONAME);
    const bool statted = SUCCEEDED(result);
    if (statted)
        result = RawPass(stream, opened);

    // Both passes describe the one file that was opened: the object is loaded
    // from the same stream, and a file written in between is refused.
    IStream_Reset(stream);
    IShellLinkW* link = nullptr;
    HRESULT loaded = CreateLink(stream, true, &link);
    if (SUCCEEDED(loaded) && statted && ChangedSince(stream, opened)) {
        link->Release();
        loaded = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
    }
    stream->Release();
    if (FAILED(loaded))
        return loaded;
    PrintShellObjectView(link);
    link->Release();
    return result;
}
