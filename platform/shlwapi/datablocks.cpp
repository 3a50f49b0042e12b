// The reader of a link file's extra data section: blocks packed back to back,
// each led by its 32-bit size, up to a terminal block (size below 4) or the end
// of the stream at a block boundary.

#include <cstdlib>
#include <cstring>
#include <new>

#include "linkformat/boundedbytes.h"
#include "linkformat/linklayout.h"
#include "platform/shlwapi.h"
#include "shlwapi/datablockreader.h"
#include "shlwapi/streambytesleft.h"

namespace {

constexpr DWORD SizeFieldBytes = sizeof(DWORD);

constexpr std::size_t ChunkBytes = 64 * 1024;

// The rest of a stream, read in chunks so that a list of many small blocks
// costs few reads; what was read ahead is given back when the list ends.
class ChunkedSection {
public:
    ChunkedSection(IStream* stream, ULONGLONG left) : stream_(stream), unread_(left) {}

    ULONGLONG Remaining() const { return Buffered() + unread_; }

    // Takes `count` bytes, no more than Remaining().
    HRESULT Take(BYTE* out, std::size_t count)
    {
        std::size_t buffered = count < Buffered() ? count : Buffered();
        if (buffered != 0) {
            std::memcpy(out, chunk_.data() + next_, buffered);
            next_ += buffered;
            out += buffered;
            count -= buffered;
        }
        if (count == 0)
            return S_OK;
        if (count >= ChunkBytes)
            return ReadFromStream(out, count);
        // The chunk is used up; count < ChunkBytes and count <= unread_, so one refill holds it.
        chunk_.resize(unread_ < ChunkBytes ? static_cast<std::size_t>(unread_) : ChunkBytes);
        next_ = 0;
        HRESULT result = ReadFromStream(chunk_.data(), chunk_.size());
        if (FAILED(result))
            return result;
        std::memcpy(out, chunk_.data(), count);
        next_ = count;
        return S_OK;
    }

    // Moves the stream back to the first byte not taken.
    HRESULT GiveBackUnread()
    {
        if (Buffered() == 0)
            return S_OK;
        return stream_->Seek(LARGE_INTEGER{-static_cast<LONGLONG>(Buffered())}, STREAM_SEEK_CUR, nullptr);
    }

private:
    std::size_t Buffered() const { return chunk_.size() - next_; }

    HRESULT ReadFromStream(BYTE* out, std::size_t count)
    {
        HRESULT result = IStream_Read(stream_, out, static_cast<ULONG>(count));
        if (SUCCEEDED(result))
            unread_ -= count;
        return result;
    }

    IStream* stream_;
    ULONGLONG unread_;
    std::vector<BYTE> chunk_;
    std::size_t next_ = 0;
};

}  // namespace

HRESULT ReadDataBlocks(IStream* stream, std::vector<BYTE>& blocks, DataBlockListEnd& end)
{
    end = {false, 0};
    // What the stream has left bounds every block before anything is allocated for it.
    ULONGLONG left;
    HRESULT result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    ChunkedSection section(stream, left);
    try {
        while (section.Remaining() != 0) {
            if (section.Remaining() < SizeFieldBytes)
                return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
            BYTE sizeField[SizeFieldBytes];
            result = section.Take(sizeField, SizeFieldBytes);
            if (FAILED(result))
                return result;
            DWORD size;
            BoundedBytes(sizeField, sizeof sizeField).U32(DataBlockSizeField, size);
            if (size < TerminalBlockLimit) {
                end = {true, size};
                return section.GiveBackUnread();
            }
            if (size < DataBlockHeaderSize)
                return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
            DWORD rest = size - SizeFieldBytes;
            if (rest > section.Remaining())
                return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
            std::size_t offset = blocks.size();
            blocks.resize(offset + size);
            std::memcpy(blocks.data() + offset, sizeField, SizeFieldBytes);
            result = section.Take(blocks.data() + offset + SizeFieldBytes, rest);
            if (FAILED(result))
                return result;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT SHReadDataBlockList(IStream* stream, LPDBLIST* list)
{
    if (!list)
        return E_POINTER;
    *list = nullptr;
    std::vector<BYTE> blocks;
    DataBlockListEnd end;
    HRESULT result = ReadDataBlocks(stream, blocks, end);
    if (FAILED(result) || blocks.empty())
        return result;
    // The blocks, then a zero size that ends the list for whoever walks it.
    void* packed = std::malloc(blocks.size() + SizeFieldBytes);
    if (!packed)
        return E_OUTOFMEMORY;
    std::memcpy(packed, blocks.data(), blocks.size());
    std::memset(static_cast<BYTE*>(packed) + blocks.size(), 0, SizeFieldBytes);
    *list = static_cast<LPDBLIST>(packed);
    return S_OK;
}

void SHFreeDataBlockList(LPDBLIST list) { std::free(list); }
