// Reading a link file into the model: the stream's bytes are read whole (a
// link is at most MaxLinkFileBytes), walked once by linkformat's reader of
// the sections, and the model is made from the sections it finds.

#include <cstring>

#include "host/allocationfailure.h"
#include "shell32linkfile.h"
#include "target/linktarget.h"
#include "platform/shlwapi.h"
#include "shlwapi/boundedstream.h"
#include "shlwapi/streambytesleft.h"

namespace shell32 {

namespace {

Bytes Copy(const linkformat::BoundedBytes& part) { return Bytes(part.data(), part.data() + part.size()); }

// The part of `file` from `offset` on, made of the file's own buffer (which
// is moved out of `file`) so that the largest part is never copied.
Bytes TakeTail(Bytes& file, std::size_t offset)
{
    const std::size_t size = file.size() - offset;
    if (offset > 0 && size > 0)
        std::memmove(file.data(), file.data() + offset, size);
    file.resize(size);
    return std::move(file);
}

LinkString StringOf(const linkformat::StringSection& section)
{
    LinkString string;
    string.present = true;
    string.unicode = section.unicode;
    string.count = section.count;
    string.stored = Copy(section.stored);
    string.text = section.value;
    return string;
}

// The model of the sections read from `file`; the blocks, or what follows
// them when that is larger, take the file's buffer.
void BuildLinkFile(Bytes& file, const linkformat::LinkFileSections& sections, LinkFile& link)
{
    link.header = *sections.header;
    const DWORD flags = link.HeldFlags();
    link.hasIDList = (flags & SLDF_HAS_ID_LIST) != 0;
    if (sections.idList) {
        link.idList = Copy(sections.idList->Bytes());
        link.idListPath = PathFromIDListItems(*sections.idList, sections.items, false);
    }
    link.hasLinkInfo = (flags & SLDF_HAS_LINK_INFO) != 0;
    link.linkInfo = Copy(sections.linkInfoBytes);
    link.unicodeStrings = (flags & SLDF_UNICODE) != 0;
    for (int kind = 0; kind < LinkStringCount; ++kind)
        if (sections.strings[kind])
            link.strings[kind] = StringOf(*sections.strings[kind]);
    link.terminal = sections.blocksEnd.kind == linkformat::DataBlockListEnd::Terminal;
    link.terminalValue = sections.blocksEnd.terminalValue;
    const std::size_t blocksOffset = sections.blocks->BaseOffset();
    const std::size_t blocksSize = link.terminal ? sections.blocksEnd.offset - blocksOffset : file.size() - blocksOffset;
    if (sections.overlay.size() > blocksSize) {
        link.blocks = Copy(sections.blocks->Bytes().Part(0, blocksSize).value_or(linkformat::BoundedBytes()));
        link.trailing = TakeTail(file, sections.overlayOffset);
    } else {
        link.trailing = Copy(sections.overlay);
        link.blocks = TakeTail(file, blocksOffset);
        link.blocks.resize(blocksSize);
    }
}

}  // namespace

HRESULT LoadLinkFileBytes(Bytes& file, const linkformat::LinkFileSections& sections, LinkFile& link)
{
    if (sections.damage)
        return sections.damage->result;
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        LinkFile loaded;
        BuildLinkFile(file, sections, loaded);
        link = std::move(loaded);
        return S_OK;
    });
}

HRESULT LoadLinkFile(IStream* stream, LinkFile& link)
{
    if (!stream)
        return E_INVALIDARG;
    ULARGE_INTEGER start{};
    HRESULT checked = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &start);
    ULONGLONG size = 0;
    if (SUCCEEDED(checked))
        checked = StreamBytesLeft(stream, size);
    if (FAILED(checked))
        return checked;
    if (size > linkformat::MaxLinkFileBytes)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // Nothing past the size checked here is read, however the file grows.
    BoundedStream bounded(stream, start.QuadPart, start.QuadPart + size);
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        Bytes file(static_cast<std::size_t>(size));
        HRESULT result = IStream_Read(&bounded, file.data(), static_cast<ULONG>(file.size()));
        if (FAILED(result))
            return result;
        const linkformat::LinkFileSections sections =
            linkformat::ReadLinkFileSections(linkformat::BoundedBytes(file.data(), file.size()));
        return LoadLinkFileBytes(file, sections, link);
    });
}

}  // namespace shell32
