#include "linkinfodump.h"

#include <string>

#include <cstring>
#include <optional>

#include "linkformat/boundedbytes.h"

#include "platform/msvcrt.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "visibletext.h"

namespace {

constexpr const char* Indent = " ";
constexpr DWORD MinimumPrintedSize = 28;
constexpr DWORD UnicodeHeaderSize = 36;
constexpr unsigned VolumeIdFixedSize = 16;
constexpr unsigned LinkInfoFixedSize = 28;
constexpr unsigned NetworkLinkFixedSize = 20;
constexpr DWORD VolumeLabelUsesUnicode = 20;
constexpr DWORD NetNameOffsetWithoutUnicode = 20;

void PrintCut(const char* label)
{
    wprintf(u"%hs%hs=%ls\n", Indent, label, CutMarker);
}

void PrintHex(const char* label, std::optional<DWORD> value)
{
    if (value)
        wprintf(u"%hs%hs=%#.8x\n", Indent, label, *value);
    else
        PrintCut(label);
}

void PrintOffsetStringIn(const char* label, BoundedBytes region, unsigned fixedSize, DWORD ansiOffset, DWORD unicodeOffset)
{
    PrintOffsetString(label, region.base, fixedSize, ansiOffset, unicodeOffset, Indent, region.available);
}

void PrintVolumeId(BoundedBytes volume)
{
    std::optional<DWORD> driveType = volume.Field<DWORD>(4);
    if (driveType)
        wprintf(u"%hs%hs=%d\n", Indent, "DriveType", static_cast<int>(*driveType));
    else
        PrintCut("DriveType");
    PrintHex("Serial", volume.Field<DWORD>(8));

    std::optional<DWORD> labelOffset = volume.Field<DWORD>(12);
    if (!labelOffset) {
        PrintCut("Label");
    } else if (*labelOffset == VolumeLabelUsesUnicode) {
        std::optional<DWORD> unicodeOffset = volume.Field<DWORD>(16);
        if (!unicodeOffset)
            PrintCut("Label");
        else if (*unicodeOffset != 0)
            PrintOffsetStringIn("Label", volume, VolumeIdFixedSize, VolumeLabelUsesUnicode, *unicodeOffset);
    } else {
        PrintOffsetStringIn("Label", volume, VolumeIdFixedSize, *labelOffset, 0);
    }
}

// A path of the LinkInfo itself; a header of 36 bytes or more announces its
// Unicode offset, which a block shorter than that does not hold.
void PrintLinkInfoPath(const char* label, BoundedBytes linkInfo, DWORD headerSize, std::size_t ansiField,
                       std::size_t unicodeField)
{
    DWORD ansiOffset = *linkInfo.Field<DWORD>(ansiField);
    DWORD unicodeOffset = 0;
    if (headerSize >= UnicodeHeaderSize) {
        std::optional<DWORD> field = linkInfo.Field<DWORD>(unicodeField);
        if (!field) {
            PrintCut(label);
            return;
        }
        unicodeOffset = *field;
    }
    PrintOffsetStringIn(label, linkInfo, LinkInfoFixedSize, ansiOffset, unicodeOffset);
}

void PrintNetworkLink(BoundedBytes network)
{
    std::optional<DWORD> flags = network.Field<DWORD>(4);
    PrintHex("CNR", flags);
    PrintHex("Provider", network.Field<DWORD>(16));

    std::optional<DWORD> netNameOffset = network.Field<DWORD>(8);
    bool unicode = netNameOffset && *netNameOffset > NetNameOffsetWithoutUnicode;
    auto printName = [&](const char* label, std::optional<DWORD> ansiOffset, std::size_t unicodeField) {
        std::optional<DWORD> unicodeOffset = unicode ? network.Field<DWORD>(unicodeField) : std::optional<DWORD>(0);
        if (!ansiOffset || !unicodeOffset)
            PrintCut(label);
        else
            PrintOffsetStringIn(label, network, NetworkLinkFixedSize, *ansiOffset, *unicodeOffset);
    };
    printName("NetName", netNameOffset, 20);
    if (flags && (*flags & 0x1) != 0)
        printName("DeviceName", network.Field<DWORD>(12), 24);
}

void PrintLinkInfo(const BYTE* block, DWORD size)
{
    BoundedBytes linkInfo{block, size};
    DWORD headerSize = *linkInfo.Field<DWORD>(4);
    DWORD flags = *linkInfo.Field<DWORD>(8);
    DWORD volumeOffset = *linkInfo.Field<DWORD>(12);
    DWORD networkOffset = *linkInfo.Field<DWORD>(20);

    wprintf(u"%hs:\n", "LINKINFO");
    wprintf(u"%hs%hs=%#.8x\n", Indent, "Flags", flags);
    if ((flags & 0x1) != 0) {
        if (volumeOffset != 0)
            PrintVolumeId(linkInfo.At(volumeOffset));
        PrintLinkInfoPath("CommonSuffix", linkInfo, headerSize, 24, 32);
        PrintLinkInfoPath("LocalBase", linkInfo, headerSize, 16, 28);
    }
    if ((flags & 0x2) != 0 && networkOffset != 0)
        PrintNetworkLink(linkInfo.At(networkOffset));
}

// The bytes left in the stream behind its position, when the stream can tell.
std::optional<ULONGLONG> BytesLeft(IStream* stream)
{
    STATSTG stat = {};
    ULARGE_INTEGER position = {};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position)))
        return std::nullopt;
    return stat.cbSize.QuadPart > position.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}

}  // namespace

void PrintOffsetString(const char* label, const void* base, unsigned int fixedSize, unsigned int ansiOffset,
                       unsigned int unicodeOffset, const char* indent, std::size_t available)
{
    const BoundedBytes structure{static_cast<const BYTE*>(base), available};
    std::u16string text;
    if (unicodeOffset != 0 && unicodeOffset >= fixedSize)
        text = structure.WideText(unicodeOffset);
    else if (ansiOffset >= fixedSize)
        text = structure.NarrowText(ansiOffset);
    wprintf(u"%hs%hs=%ls", indent, label, text.c_str());
    wprintf(u"\n");
}

HRESULT ReadAndDumpLinkInfo(IStream* stream)
{
    DWORD size = 0;
    HRESULT result = IStream_Read(stream, &size, sizeof size);
    if (FAILED(result))
        return result;
    DWORD rest = size > sizeof size ? size - sizeof size : 0;
    // A size beyond what the file holds would fail the read anyway: fail it
    // before allocating for it.
    std::optional<ULONGLONG> left = BytesLeft(stream);
    if (left && rest > *left)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);

    BYTE* block = static_cast<BYTE*>(SHAlloc(static_cast<SIZE_T>(rest) + sizeof size));
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, &size, sizeof size);
    result = IStream_Read(stream, block + sizeof size, rest);
    if (SUCCEEDED(result)) {
        if (size >= MinimumPrintedSize)
            PrintLinkInfo(block, size);
        result = S_OK;
    }
    SHFree(block);
    return result;
}
