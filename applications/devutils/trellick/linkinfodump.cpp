#include "linkinfodump.h"

#include <optional>
#include <string>

#include "linkformat/linkinfo.h"
#include "platform/msvcrt.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shlwapi/streambytesleft.h"
#include "visibletext.h"

namespace {

using linkformat::LinkInfoView;
using linkformat::NetworkView;
using linkformat::TextAt;
using linkformat::VolumeView;

constexpr const char* Indent = " ";

void PrintCut(const char* label)
{
    // The format is wide, so %hs marks the narrow strings and %ls the wide marker.
    wprintf(u"%hs%hs=%ls\n", Indent, label, CutMarker);
}

void PrintHex(const char* label, std::optional<DWORD> value)
{
    // Eight digits after the prefix, so 0x1a2b prints as 0x00001a2b; zero prints as 00000000,
    // because # adds no prefix to it.
    if (value)
        wprintf(u"%hs%hs=%#.8x\n", Indent, label, *value);
    else
        PrintCut(label);
}

// A string that a pair of offsets names: nothing (no text) prints as empty.
void PrintText(const char* label, const std::optional<TextAt>& text)
{
    wprintf(u"%hs%hs=%ls\n", Indent, label, text ? VisibleText(*text).c_str() : u"");
}

// A string whose offsets may be cut: the outer nothing.
void PrintCutOrText(const char* label, const std::optional<std::optional<TextAt>>& text)
{
    if (text)
        PrintText(label, *text);
    else
        PrintCut(label);
}

void PrintVolume(const VolumeView& volume)
{
    std::optional<DWORD> driveType = volume.DriveType();
    if (driveType)
        wprintf(u"%hs%hs=%d\n", Indent, "DriveType", static_cast<int>(*driveType));
    else
        PrintCut("DriveType");
    PrintHex("Serial", volume.SerialNumber());
    std::optional<VolumeView::Label> label = volume.VolumeLabel();
    if (!label)
        PrintCut("Label");
    else if (label->present)
        PrintText("Label", label->text);
}

void PrintNetwork(const NetworkView& network)
{
    std::optional<DWORD> flags = network.Flags();
    PrintHex("CNR", flags);
    PrintHex("Provider", network.ProviderType());
    auto printName = [](const char* label, const std::optional<NetworkView::Name>& name) {
        if (name)
            PrintText(label, name->text);
        else
            PrintCut(label);
    };
    printName("NetName", network.NetName());
    if (flags && (*flags & ValidDevice) != 0)
        printName("DeviceName", network.DeviceName());
}

void PrintLinkInfo(const LinkInfoView& linkInfo)
{
    wprintf(u"%hs:\n", "LINKINFO");
    wprintf(u"%hs%hs=%#.8x\n", Indent, "Flags", linkInfo.Flags());
    if (linkInfo.HasVolumeAndLocalBasePath()) {
        if (std::optional<VolumeView> volume = linkInfo.Volume())
            PrintVolume(*volume);
        PrintCutOrText("CommonSuffix", linkInfo.CommonPathSuffix());
        PrintCutOrText("LocalBase", linkInfo.LocalBasePath());
    }
    if (std::optional<NetworkView> network = linkInfo.Network())
        PrintNetwork(*network);
}

}  // namespace

HRESULT ReadAndDumpLinkInfo(IStream* stream)
{
    BYTE sizeField[sizeof(DWORD)];
    HRESULT result = IStream_Read(stream, sizeField, sizeof sizeField);
    if (FAILED(result))
        return result;
    const DWORD size = *BoundedBytes(sizeField, sizeof sizeField).U32(LinkInfoSizeField);
    // The size counts its own four bytes, so 28 leaves 24 to read. A size of 4 or less leaves 0,
    // which avoids the wrap of an unsigned subtraction.
    DWORD rest = size > sizeof size ? size - sizeof size : 0;
    // A size beyond what the file holds would fail the read anyway: fail it
    // before allocating for it.
    ULONGLONG left;
    // When the stream cannot tell how much is left, the check is passed over and the read below
    // decides.
    if (SUCCEEDED(StreamBytesLeft(stream, left)) && rest > left)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);

    // At least four bytes even for a size of 0, so the size field always fits.
    const SIZE_T blockSize = static_cast<SIZE_T>(rest) + sizeof size;
    BYTE* block = static_cast<BYTE*>(SHAlloc(blockSize));
    if (!block)
        return E_OUTOFMEMORY;
    // The size field is put back in front because the view expects the whole structure, with
    // offsets counted from its first byte.
    for (std::size_t index = 0; index < sizeof sizeField; ++index)
        block[index] = sizeField[index];
    result = IStream_Read(stream, block + sizeof size, rest);
    if (SUCCEEDED(result)) {
        if (std::optional<LinkInfoView> linkInfo = LinkInfoView::Read(BoundedBytes(block, blockSize)))
            PrintLinkInfo(*linkInfo);
        // A block that was read but is too short to view still counts as success; it just prints
        // nothing.
        result = S_OK;
    }
    // Reached after a good and a failed read alike, and only after printing, since the views point
    // into the block.
    SHFree(block);
    return result;
}
