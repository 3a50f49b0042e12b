#include "dumpcommand.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "datablockdump.h"
#include "host/allocationfailure.h"
#include "idlistprinter.h"
#include "linkaccess.h"
#include "linkformat/linkfile.h"
#include "linkinfodump.h"
#include "platform/kernel32.h"
#include "platform/msvcrt.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shellview.h"
#include "shlwapi/boundedstream.h"
#include "shlwapi/memorystream.h"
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

// The first bytes read of a file, for the sections before its block list.
constexpr std::size_t FirstReadBytes = 64 * 1024;

// Whether the walk of the bytes read so far stopped before the block list
// only because they end there.
bool NeedsMore(const linkformat::LinkFileSections& sections, std::size_t read, ULONGLONG size)
{
    return read < size && sections.damage && sections.damage->section != linkformat::LinkSection::ExtraData;
}

// The file's bytes from its start as far as its sections before the block
// list reach (the whole file when they are damaged), walked in the stored
// reading into `sections`: the block list, which the shell's reader copies
// whole, is not held twice. `stat` is the file's status when it was opened:
// nothing past the size it gives is read, however the file grows meanwhile.
HRESULT ReadSectionsBeforeBlocks(IStream* file, const STATSTG& stat, std::vector<BYTE>& bytes,
                                 linkformat::LinkFileSections& sections)
{
    if (stat.cbSize.QuadPart > linkformat::MaxLinkFileBytes)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    ULONGLONG size = stat.cbSize.QuadPart;
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        std::size_t wanted = static_cast<std::size_t>(std::min<ULONGLONG>(size, FirstReadBytes));
        for (;;) {
            const std::size_t held = bytes.size();
            bytes.resize(wanted);
            ULONG read = 0;
            HRESULT result = file->Read(bytes.data() + held, static_cast<ULONG>(wanted - held), &read);
            if (FAILED(result))
                return result;
            bytes.resize(held + read);
            // A file that ends sooner than it did when it was opened ends here.
            if (bytes.size() < wanted)
                size = bytes.size();
            sections = linkformat::ReadLinkFileSections(linkformat::BoundedBytes(bytes.data(), bytes.size()),
                                                        linkformat::LinkReading::Stored);
            if (!NeedsMore(sections, bytes.size(), size))
                return S_OK;
            wanted = static_cast<std::size_t>(std::min<ULONGLONG>(size, 2 * static_cast<ULONGLONG>(wanted)));
        }
    });
}

void PrintStrings(const linkformat::LinkFileSections& sections)
{
    static constexpr const char* labels[linkformat::StringSectionCount] = {"NAME", "RELPATH", "WORKINGDIR", "ARGS",
                                                                           "ICONLOCATION"};
    for (int kind = 0; kind < linkformat::StringSectionCount; ++kind)
        if (const std::optional<linkformat::StringSection>& section = sections.strings[kind])
            wprintf(u"%hs=%ls\n", labels[kind], VisibleText(section->StoredText(), section->count).c_str());
}

// Moves the stream to `offset` from its start.
HRESULT SeekTo(IStream* stream, std::size_t offset)
{
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return stream->Seek(to, STREAM_SEEK_SET, nullptr);
}

// The sections up to the block list as they are stored, read whole; the ID
// list through the shell's reader, over the same bytes. Gives where the block
// list starts.
HRESULT PrintSectionsBeforeBlocks(const std::vector<BYTE>& file, const linkformat::LinkFileSections& sections,
                                  std::size_t& blocksOffset)
{
    if (!sections.header)
        return sections.damage->result;
    PrintHeader(*sections.header);
    if ((sections.header->LinkFlags & SLDF_HAS_ID_LIST) != 0) {
        IStream* stream = nullptr;
        HRESULT result = CreateReadOnlyMemoryStream(file.data(), file.size(), &stream);
        if (SUCCEEDED(result))
            result = SeekTo(stream, linkformat::LinkHeaderSize);
        if (SUCCEEDED(result))
            result = ReadAndDumpTargetIDList(stream);
        if (stream)
            stream->Release();
        if (FAILED(result))
            return result;
    }
    if (sections.linkInfo)
        PrintLinkInfo(*sections.linkInfo);
    PrintStrings(sections);
    if (sections.damage && sections.damage->section != linkformat::LinkSection::ExtraData)
        return sections.damage->result;
    blocksOffset = sections.blocks->BaseOffset();
    return S_OK;
}

// The bytes before the block list are let go before the block list is read.
HRESULT RawPass(IStream* file, const STATSTG& stat)
{
    std::size_t blocksOffset = 0;
    HRESULT result = S_OK;
    {
        std::vector<BYTE> bytes;
        linkformat::LinkFileSections sections;
        result = ReadSectionsBeforeBlocks(file, stat, bytes, sections);
        if (SUCCEEDED(result))
            result = PrintSectionsBeforeBlocks(bytes, sections, blocksOffset);
    }
    if (SUCCEEDED(result))
        result = SeekTo(file, blocksOffset);
    if (FAILED(result))
        return result;
    BoundedStream blocks(file, blocksOffset, stat.cbSize.QuadPart);
    return DumpDataBlocks(&blocks);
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
