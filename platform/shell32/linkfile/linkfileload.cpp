// Reading a link file from a stream into the model, section by section, in
// file order. Every size field is checked against what the stream has left
// before anything is allocated for it.

#include "host/allocationfailure.h"
#include "linkfile.h"
#include "linkformat/header.h"
#include "linkformat/stringsections.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shlwapi/boundedstream.h"
#include "shlwapi/datablockreader.h"
#include "shlwapi/streambytesleft.h"

namespace shell32 {

namespace {

constexpr DWORD LinkInfoSizeFieldBytes = sizeof(DWORD);

// Appends the next `count` bytes of the stream, a field of that size, to `bytes`.
HRESULT AppendField(IStream* stream, std::size_t count, Bytes& bytes)
{
    const std::size_t offset = bytes.size();
    bytes.resize(offset + count);
    return IStream_Read(stream, bytes.data() + offset, static_cast<ULONG>(count));
}

// Appends the next `size` bytes of the stream to `bytes`; a size beyond what
// the stream holds is the end of the file, refused before allocating.
HRESULT AppendSection(IStream* stream, ULONGLONG size, Bytes& bytes)
{
    ULONGLONG left;
    HRESULT result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    if (size > left)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
    if (size > 0xFFFFFFFFull)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    if (size == 0)
        return S_OK;
    std::size_t offset = bytes.size();
    bytes.resize(offset + size);
    return IStream_Read(stream, bytes.data() + offset, static_cast<ULONG>(size));
}

// The list is checked by the shell's own reader, then read again from the same
// place to keep its bytes exactly as stored.
HRESULT ReadIDList(IStream* stream, Bytes& list)
{
    ULARGE_INTEGER start{};
    HRESULT result = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &start);
    if (FAILED(result))
        return result;
    PUIDLIST_RELATIVE checked = nullptr;
    result = ILLoadFromStream(stream, &checked);
    if (FAILED(result))
        return result;
    ILFree(checked);
    result = stream->Seek(LARGE_INTEGER{static_cast<LONGLONG>(start.QuadPart)}, STREAM_SEEK_SET, nullptr);
    if (FAILED(result))
        return result;
    Bytes sizeField;
    result = AppendField(stream, sizeof(WORD), sizeField);
    if (FAILED(result))
        return result;
    return AppendSection(stream, *BoundedBytes(sizeField.data(), sizeField.size()).U16(0), list);
}

// The structure is kept whole, its size field included; what it holds is read
// only when a path is asked for.
HRESULT ReadLinkInfo(IStream* stream, Bytes& linkInfo)
{
    HRESULT result = AppendField(stream, LinkInfoSizeFieldBytes, linkInfo);
    if (FAILED(result))
        return result;
    const DWORD size = *BoundedBytes(linkInfo.data(), linkInfo.size()).U32(LinkInfoSizeField);
    if (size < LinkInfoSizeFieldBytes)
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    return AppendSection(stream, size - LinkInfoSizeFieldBytes, linkInfo);
}

// A count of characters, then the characters: two bytes each in a Unicode link,
// one ANSI byte each otherwise, read by the policy by which Windows reads the kind.
HRESULT ReadString(IStream* stream, bool unicode, linkformat::StringReadPolicy policy, LinkString& string)
{
    // The section is read into one buffer, its count first, for the view to read.
    Bytes section;
    HRESULT result = AppendField(stream, sizeof(WORD), section);
    if (FAILED(result))
        return result;
    const WORD count = *BoundedBytes(section.data(), section.size()).U16(0);
    string.present = true;
    string.unicode = unicode;
    string.count = count;
    result = AppendSection(stream, (unicode ? 2 : 1) * linkformat::StringReadCount(count, policy), section);
    if (FAILED(result))
        return result;
    // The buffer holds the whole section.
    const linkformat::StringSection read =
        *linkformat::ReadStringSection(BoundedBytes(section.data(), section.size()), 0, unicode, policy);
    string.stored.assign(section.begin() + sizeof(WORD), section.end());
    string.text = read.value;
    return S_OK;
}

HRESULT ReadExtraData(IStream* stream, LinkFile& link)
{
    // The blocks take at most what the stream has left: room for that at once
    // spares the copies of a growing buffer.
    ULONGLONG left;
    HRESULT result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    link.blocks.reserve(static_cast<std::size_t>(left));
    DataBlockListEnd end;
    result = ReadDataBlocks(stream, link.blocks, end);
    if (FAILED(result))
        return result;
    link.terminal = end.terminal;
    link.terminalValue = end.terminalValue;
    if (!end.terminal)
        return S_OK;
    result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    return AppendSection(stream, left, link.trailing);
}

HRESULT ReadLinkFile(IStream* stream, LinkFile& link)
{
    Bytes headerBytes;
    HRESULT result = AppendField(stream, LinkHeaderSize, headerBytes);
    if (FAILED(result))
        return result;
    const BoundedBytes header(headerBytes.data(), headerBytes.size());
    link.header = *linkformat::ReadHeader(header);
    if (!linkformat::HasShellLinkSignature(header))
        return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);

    const DWORD flags = link.HeldFlags();
    if (flags & SLDF_HAS_ID_LIST) {
        link.hasIDList = true;
        result = ReadIDList(stream, link.idList);
        if (FAILED(result))
            return result;
    }
    if (flags & SLDF_HAS_LINK_INFO) {
        link.hasLinkInfo = true;
        result = ReadLinkInfo(stream, link.linkInfo);
        if (FAILED(result))
            return result;
    }
    link.unicodeStrings = (flags & SLDF_UNICODE) != 0;
    for (int kind = 0; kind < LinkStringCount; ++kind) {
        if (flags & linkformat::StringSectionFlags[kind]) {
            result = ReadString(stream, link.unicodeStrings, linkformat::WindowsReadPolicy[kind], link.strings[kind]);
            if (FAILED(result))
                return result;
        }
    }
    return ReadExtraData(stream, link);
}

}  // namespace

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
    if (size > MaxLinkFileBytes)
        return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE);
    // Nothing past the size checked here is read, however the file grows.
    BoundedStream bounded(stream, start.QuadPart, start.QuadPart + size);
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        LinkFile loaded;
        HRESULT result = ReadLinkFile(&bounded, loaded);
        if (SUCCEEDED(result))
            link = std::move(loaded);
        return result;
    });
}

}  // namespace shell32
