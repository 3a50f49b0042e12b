// Bytes of a link file, perhaps a hostile one, read only within their bounds:
// every little-endian read gives its value, or nothing when it does not fit.
// Values are put together from their bytes, so the machine's own byte order
// never shows.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/guids.h"

namespace linkformat {

struct TerminatedBytes;

class BoundedBytes {
public:
    BoundedBytes() = default;
    BoundedBytes(const BYTE* data, SIZE_T size) : data_(data), size_(data == nullptr ? 0 : size) {}

    // Bytes that the platform built and whose structure ends itself, such as
    // a list with its end marker: they are walked up to that end, without a
    // bound of their own.
    static BoundedBytes SelfEnding(const void* data)
    {
        return BoundedBytes(static_cast<const BYTE*>(data), SIZE_MAX - reinterpret_cast<std::uintptr_t>(data));
    }

    const BYTE* data() const { return data_; }
    SIZE_T size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The small reads are defined here, so that the decoders' loops inline them.
    [[nodiscard]] std::optional<BYTE> Byte(SIZE_T offset) const
    {
        if (offset >= size_)
            return std::nullopt;
        return data_[offset];
    }
    [[nodiscard]] std::optional<WORD> U16(SIZE_T offset) const
    {
        if (size_ < 2 || offset > size_ - 2)
            return std::nullopt;
        return static_cast<WORD>(data_[offset] | data_[offset + 1] << 8);
    }
    [[nodiscard]] std::optional<DWORD> U32(SIZE_T offset) const
    {
        if (size_ < 4 || offset > size_ - 4)
            return std::nullopt;
        return static_cast<DWORD>(data_[offset]) | static_cast<DWORD>(data_[offset + 1]) << 8 |
               static_cast<DWORD>(data_[offset + 2]) << 16 | static_cast<DWORD>(data_[offset + 3]) << 24;
    }
    [[nodiscard]] std::optional<INT> I32(SIZE_T offset) const
    {
        const std::optional<DWORD> value = U32(offset);
        if (!value)
            return std::nullopt;
        return static_cast<INT>(*value);
    }
    [[nodiscard]] std::optional<ULONGLONG> U64(SIZE_T offset) const
    {
        const std::optional<DWORD> low = U32(offset);
        const std::optional<DWORD> high = offset <= SIZE_MAX - 4 ? U32(offset + 4) : std::nullopt;
        if (!low || !high)
            return std::nullopt;
        return static_cast<ULONGLONG>(*high) << 32 | *low;
    }
    // A GUID as stored: three little-endian fields, then eight bytes.
    [[nodiscard]] std::optional<GUID> Guid(SIZE_T offset) const;
    // A FILETIME as stored: its low 32 bits, then its high 32 bits.
    [[nodiscard]] std::optional<FILETIME> FileTime(SIZE_T offset) const;

    // A part of these bytes; nothing when it does not lie within them.
    [[nodiscard]] std::optional<BoundedBytes> Part(SIZE_T offset, SIZE_T size) const
    {
        if (offset > size_ || size > size_ - offset)
            return std::nullopt;
        return BoundedBytes(data_ + offset, size);
    }

    // The bytes from `offset` to the end; none when it lies past the end.
    BoundedBytes From(SIZE_T offset) const
    {
        return offset < size_ ? BoundedBytes(data_ + offset, size_ - offset) : BoundedBytes();
    }

    // The bytes from `offset` up to a NUL byte; nothing when no NUL comes before the end.
    [[nodiscard]] std::optional<TerminatedBytes> Narrow(SIZE_T offset) const;
    // The bytes from `offset` up to a NUL 16-bit unit, as Narrow.
    [[nodiscard]] std::optional<TerminatedBytes> Wide(SIZE_T offset) const;

private:
    const BYTE* data_ = nullptr;
    SIZE_T size_ = 0;
};

// Text that ends at a NUL: its bytes without the NUL, and the offset after it.
struct TerminatedBytes {
    BoundedBytes text;
    SIZE_T next = 0;
};

}  // namespace linkformat
