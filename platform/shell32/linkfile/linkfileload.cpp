// Reading a link file from a stream into the model, section by section, in
// file order. Every size field is checked against what the stream has left
// before anything is allocated for it.

#include <algorithm>

#include "host/allocationfailure.h"
#include "linkfile.h"
#include "target/targetencoding.h"
#include "platform/shell32.h"
#include "platform/shlwapi.h"
#include "shlwapi/boundedstream.h"
#include "shlwapi/datablockreader.h"
#include "shlwapi/streambytesleft.h"

namespace shell32 {

namespace {

constexpr DWORD LinkInfoSizeFieldBytes = sizeof(DWORD);

HRESULT ReadU16(IStream* stream, WORD& value)
{
    BYTE field[sizeof(WORD)];
    HRESULT result = IStream_Read(stream, field, sizeof field);
    if (SUCCEEDED(result))
        BoundedBytes(field, sizeof field).U16(0, value);
    return result;
}

HRESULT ReadU32(IStream* stream, DWORD& value)
{
    BYTE field[sizeof(DWORD)];
    HRESULT result = IStream_Read(stream, field, sizeof field);
    if (SUCCEEDED(result))
        BoundedBytes(field, sizeof field).U32(0, value);
    return result;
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
    WORD size;
    result = ReadU16(stream, size);
    if (FAILED(result))
        return result;
    return AppendSection(stream, size, list);
}

// The structure is kept whole, its size field included; what it holds is read
// only when a path is asked for.
HRESULT ReadLinkInfo(IStream* stream, Bytes& linkInfo)
{
    DWORD size;
    HRESULT result = ReadU32(stream, size);
    if (FAILED(result))
        return result;
    if (size < LinkInfoSizeFieldBytes)
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    AppendU32(linkInfo, size);
    return AppendSection(stream, size - LinkInfoSizeFieldBytes, linkInfo);
}

std::u16string TextFromUtf16Bytes(const Bytes& stored, std::size_t units)
{
    const BoundedBytes bytes(stored.data(), stored.size());
    std::u16string text(units, u'\0');
    for (std::size_t index = 0; index < units; ++index) {
        WORD unit = 0;
        bytes.U16(2 * index, unit);
        text[index] = unit;
    }
    return text;
}

// How many of a read-limited section's characters make its value: those before
// the first NUL, and never the last of a full read, which ends the text.
std::size_t LimitedTextLength(const Bytes& stored, std::size_t unitSize)
{
    std::size_t length = stored.size() / unitSize;
    if (length == LinkStringReadLimit)
        --length;
    for (std::size_t index = 0; index < length; ++index)
        if (stored[index * unitSize] == 0 && stored[index * unitSize + unitSize - 1] == 0)
            return index;
    return length;
}

// A count of characters, then the characters: two bytes each in a Unicode link,
// one ANSI byte each otherwise. A read-limited section gives up at most
// LinkStringReadLimit of them, whatever its count claims.
HRESULT ReadString(IStream* stream, bool unicode, bool limited, LinkString& string)
{
    WORD count;
    HRESULT result = ReadU16(stream, count);
    if (FAILED(result))
        return result;
    string.present = true;
    string.unicode = unicode;
    string.count = count;
    const std::size_t characters = limited ? std::min<std::size_t>(count, LinkStringReadLimit) : count;
    const std::size_t unitSize = unicode ? 2 : 1;
    result = AppendSection(stream, unitSize * characters, string.stored);
    if (FAILED(result))
        return result;
    const std::size_t length = limited ? LimitedTextLength(string.stored, unitSize) : characters;
    string.text = unicode ? TextFromUtf16Bytes(string.stored, length)
                          : FromAnsi(reinterpret_cast<const char*>(string.stored.data()), length);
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
    HRESULT result = IStream_Read(stream, link.header.data(), LinkHeaderSize);
    if (FAILED(result))
        return result;
    CLSID classId;
    BoundedBytes(link.header.data(), link.header.size()).Guid(LinkClassIdOffset, classId);
    if (link.HeaderValue(0) != LinkHeaderSize || classId != CLSID_ShellLink)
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
        if (flags & LinkStringPresenceBits[kind]) {
            result = ReadString(stream, link.unicodeStrings, LinkStringReadLimited[kind], link.strings[kind]);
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
