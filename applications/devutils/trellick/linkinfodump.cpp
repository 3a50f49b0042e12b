#include "linkinfodump.h"

#include <string>

#include <cstring>
#include <optional>

#include "fieldreads.h"
#include "linkformat/linklayout.h"
#include "platform/msvcrt.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shlwapi/streambytesleft.h"
#include "visibletext.h"

namespace {

constexpr const char* Indent = " ";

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
    PrintOffsetString(label, region.data(), fixedSize, ansiOffset, unicodeOffset, Indent, region.size());
}

void PrintVolumeId(BoundedBytes volume)
{
    std::optional<DWORD> driveType = FieldU32(volume, DriveTypeField);
    if (driveType)
        wprintf(u"%hs%hs=%d\n", Indent, "DriveType", static_cast<int>(*driveType));
    else
        PrintCut("DriveType");
    PrintHex("Serial", FieldU32(volume, DriveSerialNumberField));

    std::optional<DWORD> labelOffset = FieldU32(volume, VolumeLabelOffsetField);
    if (!labelOffset) {
        PrintCut("Label");
    } else if (*labelOffset == VolumeLabelOffsetForUnicode) {
        std::optional<DWORD> unicodeOffset = FieldU32(volume, VolumeLabelOffsetUnicodeField);
        if (!unicodeOffset)
            PrintCut("Label");
        else if (*unicodeOffset != 0)
            PrintOffsetStringIn("Label", volume, VolumeIDHeaderSize, VolumeLabelOffsetForUnicode, *unicodeOffset);
    } else {
        PrintOffsetStringIn("Label", volume, VolumeIDHeaderSize, *labelOffset, 0);
    }
}

// A path of the LinkInfo itself; the longer header announces its Unicode
// offset, which a block shorter than that does not hold.
void PrintLinkInfoPath(const char* label, BoundedBytes linkInfo, DWORD headerSize, std::size_t ansiField,
                       std::size_t unicodeField)
{
    DWORD ansiOffset = *FieldU32(linkInfo, ansiField);
    DWORD unicodeOffset = 0;
    if (headerSize >= LinkInfoHeaderSizeWithUnicode) {
        std::optional<DWORD> field = FieldU32(linkInfo, unicodeField);
        if (!field) {
            PrintCut(label);
            return;
        }
        unicodeOffset = *field;
    }
    PrintOffsetStringIn(label, linkInfo, LinkInfoHeaderSize, ansiOffset, unicodeOffset);
}

void PrintNetworkLink(BoundedBytes network)
{
    std::optional<DWORD> flags = FieldU32(network, NetworkLinkFlagsField);
    PrintHex("CNR", flags);
    PrintHex("Provider", FieldU32(network, NetworkProviderTypeField));

    std::optional<DWORD> netNameOffset = FieldU32(network, NetNameOffsetField);
    bool unicode = netNameOffset && *netNameOffset > NetworkLinkHeaderSize;
    auto printName = [&](const char* label, std::optional<DWORD> ansiOffset, std::size_t unicodeField) {
        std::optional<DWORD> unicodeOffset = unicode ? FieldU32(network, unicodeField) : std::optional<DWORD>(0);
        if (!ansiOffset || !unicodeOffset)
            PrintCut(label);
        else
            PrintOffsetStringIn(label, network, NetworkLinkHeaderSize, *ansiOffset, *unicodeOffset);
    };
    printName("NetName", netNameOffset, NetNameOffsetUnicodeField);
    if (flags && (*flags & ValidDevice) != 0)
        printName("DeviceName", FieldU32(network, DeviceNameOffsetField), DeviceNameOffsetUnicodeField);
}

void PrintLinkInfo(const BYTE* block, DWORD size)
{
    // The block holds the whole shorter header.
    const BoundedBytes linkInfo(block, size);
    DWORD headerSize = *FieldU32(linkInfo, LinkInfoHeaderSizeField);
    DWORD flags = *FieldU32(linkInfo, LinkInfoFlagsField);
    DWORD volumeOffset = *FieldU32(linkInfo, VolumeIDOffsetField);
    DWORD networkOffset = *FieldU32(linkInfo, CommonNetworkRelativeLinkOffsetField);

    wprintf(u"%hs:\n", "LINKINFO");
    wprintf(u"%hs%hs=%#.8x\n", Indent, "Flags", flags);
    if ((flags & VolumeIDAndLocalBasePath) != 0) {
        if (volumeOffset != 0)
            PrintVolumeId(linkInfo.From(volumeOffset));
        PrintLinkInfoPath("CommonSuffix", linkInfo, headerSize, CommonPathSuffixOffsetField,
                          CommonPathSuffixOffsetUnicodeField);
        PrintLinkInfoPath("LocalBase", linkInfo, headerSize, LocalBasePathOffsetField, LocalBasePathOffsetUnicodeField);
    }
    if ((flags & CommonNetworkRelativeLinkAndPathSuffix) != 0 && networkOffset != 0)
        PrintNetworkLink(linkInfo.From(networkOffset));
}

}  // namespace

void PrintOffsetString(const char* label, const void* base, unsigned int fixedSize, unsigned int ansiOffset,
                       unsigned int unicodeOffset, const char* indent, std::size_t available)
{
    const BoundedBytes structure(static_cast<const BYTE*>(base), available);
    std::u16string text;
    if (unicodeOffset != 0 && unicodeOffset >= fixedSize)
        text = WideTextAt(structure, unicodeOffset);
    else if (ansiOffset >= fixedSize)
        text = NarrowTextAt(structure, ansiOffset);
    wprintf(u"%hs%hs=%ls", indent, label, text.c_str());
    wprintf(u"\n");
}

HRESULT ReadAndDumpLinkInfo(IStream* stream)
{
    BYTE sizeField[sizeof(DWORD)];
    HRESULT result = IStream_Read(stream, sizeField, sizeof sizeField);
    if (FAILED(result))
        return result;
    DWORD size;
    BoundedBytes(sizeField, sizeof sizeField).U32(LinkInfoSizeField, size);
    DWORD rest = size > sizeof size ? size - sizeof size : 0;
    // A size beyond what the file holds would fail the read anyway: fail it
    // before allocating for it.
    ULONGLONG left;
    if (SUCCEEDED(StreamBytesLeft(stream, left)) && rest > left)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);

    BYTE* block = static_cast<BYTE*>(SHAlloc(static_cast<SIZE_T>(rest) + sizeof size));
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, sizeField, sizeof sizeField);
    result = IStream_Read(stream, block + sizeof size, rest);
    if (SUCCEEDED(result)) {
        if (size >= LinkInfoHeaderSize)
            PrintLinkInfo(block, size);
        result = S_OK;
    }
    SHFree(block);
    return result;
}
