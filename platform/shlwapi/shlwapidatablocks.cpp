// The reader of a link file's extra data section: blocks packed back to back,
// each led by its 32-bit size, up to a terminal block (size below 4) or the end
// of the stream at a block boundary.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/allocationfailure.h"
#include "linkformat/datablocks.h"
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

// Where the blocks go: a growing vector for the model's reader.
class VectorBlocks {
public:
    explicit VectorBlocks(std::vector<BYTE>& blocks) : blocks_(blocks) {}
    BYTE* Extend(std::size_t size)
    {
        std::size_t offset = blocks_.size();
        blocks_.resize(offset + size);
        return blocks_.data() + offset;
    }

private:
    std::vector<BYTE>& blocks_;
};

// One allocation as large as the list can be, with room for the zero size
// that ends it: the blocks are read into place, never copied, and the pages
// that no block reaches are never touched.
class PackedBlocks {
public:
    explicit PackedBlocks(ULONGLONG capacity)
        : base_(capacity <= SIZE_MAX - SizeFieldBytes ? static_cast<BYTE*>(std::malloc(capacity + SizeFieldBytes))
                                                       : nullptr)
    {
    }
    ~PackedBlocks() { std::free(base_); }
    PackedBlocks(const PackedBlocks&) = delete;
    PackedBlocks& operator=(const PackedBlocks&) = delete;

    bool Allocated() const { return base_ != nullptr; }
    std::size_t Size() const { return used_; }
    // The reader takes no block larger than what the stream had left, which the allocation holds.
    BYTE* Extend(std::size_t size)
    {
        BYTE* place = base_ + used_;
        used_ += size;
        return place;
    }
    // The blocks ended by a zero size, the allocation cut to fit; the caller frees it.
    void* Release()
    {
        std::memset(base_ + used_, 0, SizeFieldBytes);
        void* list = std::realloc(base_, used_ + SizeFieldBytes);
        if (!list)
            list = base_;
        base_ = nullptr;
        return list;
    }

private:
    BYTE* base_;
    std::size_t used_ = 0;
};

// Reads the blocks into `blocks` up to the terminal block or the end of the section.
template <class Destination>
HRESULT ReadBlocksInto(ChunkedSection& section, Destination& blocks, DataBlockStreamEnd& end)
{
    return ResultOnAllocationFailure(E_OUTOFMEMORY, [&] {
        while (section.Remaining() != 0) {
            if (section.Remaining() < SizeFieldBytes)
                return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
            BYTE sizeField[SizeFieldBytes];
            HRESULT result = section.Take(sizeField, SizeFieldBytes);
            if (FAILED(result))
                return result;
            const DWORD size = *linkformat::BoundedBytes(sizeField, sizeof sizeField).U32(linkformat::DataBlockSizeField);
            switch (linkformat::ClassifyBlockSize(size)) {
            case linkformat::BlockSizeKind::Terminal:
                end = {true, size};
                return section.GiveBackUnread();
            case linkformat::BlockSizeKind::TooSmall:
                return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
            case linkformat::BlockSizeKind::Block:
                break;
            }
            DWORD rest = size - SizeFieldBytes;
            if (rest > section.Remaining())
                return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
            BYTE* block = blocks.Extend(size);
            std::memcpy(block, sizeField, SizeFieldBytes);
            result = section.Take(block + SizeFieldBytes, rest);
            if (FAILED(result))
                return result;
        }
        return S_OK;
    });
}

}  // namespace

HRESULT ReadDataBlocks(IStream* stream, std::vector<BYTE>& blocks, DataBlockStreamEnd& end)
{
    end = {false, 0};
    // What the stream has left bounds every block before anything is allocated for it.
    ULONGLONG left;
    HRESULT result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    ChunkedSection section(stream, left);
    VectorBlocks destination(blocks);
    return ReadBlocksInto(section, destination, end);
}

HRESULT SHReadDataBlockList(IStream* stream, LPDBLIST* list)
{
    if (!list)
        return E_POINTER;
    *list = nullptr;
    ULONGLONG left;
    HRESULT result = StreamBytesLeft(stream, left);
    if (FAILED(result))
        return result;
    PackedBlocks blocks(left);
    if (!blocks.Allocated())
        return E_OUTOFMEMORY;
    ChunkedSection section(stream, left);
    DataBlockStreamEnd end{false, 0};
    result = ReadBlocksInto(section, blocks, end);
    if (FAILED(result) || blocks.Size() == 0)
        return result;
    *list = static_cast<LPDBLIST>(blocks.Release());
    return S_OK;
}

void SHFreeDataBlockList(LPDBLIST list) { std::free(list); }
