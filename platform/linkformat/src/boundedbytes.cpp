#include "linkformat/boundedbytes.h"

namespace linkformat {

std::optional<BYTE> BoundedBytes::Byte(SIZE_T offset) const
{
    if (offset >= size_)
        return std::nullopt;
    return data_[offset];
}

std::optional<WORD> BoundedBytes::U16(SIZE_T offset) const
{
    if (size_ < 2 || offset > size_ - 2)
        return std::nullopt;
    return static_cast<WORD>(data_[offset] | data_[offset + 1] << 8);
}

std::optional<DWORD> BoundedBytes::U32(SIZE_T offset) const
{
    if (size_ < 4 || offset > size_ - 4)
        return std::nullopt;
    return static_cast<DWORD>(data_[offset]) | static_cast<DWORD>(data_[offset + 1]) << 8 |
           static_cast<DWORD>(data_[offset + 2]) << 16 | static_cast<DWORD>(data_[offset + 3]) << 24;
}

std::optional<INT> BoundedBytes::I32(SIZE_T offset) const
{
    std::optional<DWORD> value = U32(offset);
    if (!value)
        return std::nullopt;
    return static_cast<INT>(*value);
}

std::optional<ULONGLONG> BoundedBytes::U64(SIZE_T offset) const
{
    std::optional<DWORD> low = U32(offset);
    std::optional<DWORD> high = offset <= SIZE_MAX - 4 ? U32(offset + 4) : std::nullopt;
    if (!low || !high)
        return std::nullopt;
    return static_cast<ULONGLONG>(*high) << 32 | *low;
}

std::optional<GUID> BoundedBytes::Guid(SIZE_T offset) const
{
    std::optional<BoundedBytes> bytes = Part(offset, 16);
    if (!bytes)
        return std::nullopt;
    GUID value{*bytes->U32(0), *bytes->U16(4), *bytes->U16(6), {}};
    for (int index = 0; index < 8; ++index)
        value.Data4[index] = bytes->data_[8 + index];
    return value;
}

std::optional<FILETIME> BoundedBytes::FileTime(SIZE_T offset) const
{
    std::optional<ULONGLONG> value = U64(offset);
    if (!value)
        return std::nullopt;
    return FILETIME{static_cast<DWORD>(*value), static_cast<DWORD>(*value >> 32)};
}

std::optional<BoundedBytes> BoundedBytes::Part(SIZE_T offset, SIZE_T size) const
{
    if (offset > size_ || size > size_ - offset)
        return std::nullopt;
    return BoundedBytes(data_ + offset, size);
}

std::optional<TerminatedBytes> BoundedBytes::Narrow(SIZE_T offset) const
{
    for (SIZE_T end = offset; end < size_; ++end)
        if (data_[end] == 0)
            return TerminatedBytes{BoundedBytes(data_ + offset, end - offset), end + 1};
    return std::nullopt;
}

std::optional<TerminatedBytes> BoundedBytes::Wide(SIZE_T offset) const
{
    for (SIZE_T at = offset; size_ >= 2 && at <= size_ - 2; at += 2)
        if (data_[at] == 0 && data_[at + 1] == 0)
            return TerminatedBytes{BoundedBytes(data_ + offset, at - offset), at + 2};
    return std::nullopt;
}

}  // namespace linkformat
