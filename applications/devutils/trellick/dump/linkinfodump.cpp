#include "linkinfodump.h"

#include <optional>
#include <string>

#include "linkformat/linkinfo.h"
#include "platform/msvcrt.h"
#include "platform/shell32.h"
#include "visibletext.h"

namespace {

using linkformat::LinkInfoView;
using linkformat::NetworkView;
using linkformat::TextAt;
using linkformat::VolumeView;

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

void PrintOffsetStringIn(const char* label, const linkformat::BoundedBytes& holder, unsigned fixedSize, DWORD ansiOffset,
                         DWORD unicodeOffset)
{
    PrintOffsetString(label, holder.data(), fixedSize, ansiOffset, unicodeOffset, Indent, holder.size());
}

// A path of the LinkInfo itself, whose Unicode offset the longer header
// announces and a block shorter than that does not hold.
void PrintLinkInfoPath(const char* label, const LinkInfoView& linkInfo, DWORD ansiOffset,
                       std::optional<DWORD> unicodeOffset)
{
    if (unicodeOffset)
        PrintOffsetStringIn(label, linkInfo.Bytes(), linkformat::LinkInfoHeaderSize, ansiOffset, *unicodeOffset);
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
        PrintOffsetStringIn("Label", volume.Bytes(), linkformat::VolumeIDHeaderSize, label->ansiOffset, label->unicodeOffset);
}

void PrintNetwork(const NetworkView& network)
{
    std::optional<DWORD> flags = network.Flags();
    PrintHex("CNR", flags);
    PrintHex("Provider", network.ProviderType());
    auto printName = [&network](const char* label, const std::optional<NetworkView::Name>& name) {
        if (name)
            PrintOffsetStringIn(label, network.Bytes(), linkformat::NetworkLinkHeaderSize, name->ansiOffset, name->unicodeOffset);
        else
            PrintCut(label);
    };
    printName("NetName", network.NetName());
    if (flags && (*flags & linkformat::ValidDevice) != 0)
        printName("DeviceName", network.DeviceName());
}

}  // namespace

void PrintLinkInfo(const LinkInfoView& linkInfo)
{
    wprintf(u"%hs:\n", "LINKINFO");
    wprintf(u"%hs%hs=%#.8x\n", Indent, "Flags", linkInfo.Flags());
    if (linkInfo.HasVolumeAndLocalBasePath()) {
        if (std::optional<VolumeView> volume = linkInfo.Volume())
            PrintVolume(*volume);
        PrintLinkInfoPath("CommonSuffix", linkInfo, linkInfo.CommonPathSuffixOffset(),
                          linkInfo.CommonPathSuffixOffsetUnicode());
        PrintLinkInfoPath("LocalBase", linkInfo, linkInfo.LocalBasePathOffset(), linkInfo.LocalBasePathOffsetUnicode());
    }
    if (std::optional<NetworkView> network = linkInfo.Network())
        PrintNetwork(*network);
}

void PrintOffsetString(const char* label, const void* base, unsigned int fixedSize, unsigned int ansiOffset,
                       unsigned int unicodeOffset, const char* indent, std::size_t available)
{
    const linkformat::BoundedBytes holder(static_cast<const BYTE*>(base), available);
    std::optional<TextAt> text = linkformat::OffsetText(holder, fixedSize, ansiOffset, unicodeOffset);
    wprintf(u"%hs%hs=%ls", indent, label, text ? VisibleText(*text).c_str() : u"");
    wprintf(u"\n");
}
