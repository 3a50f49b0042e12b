/*
 * Reads multi-part values and NUL-terminated texts from a bounded byte range; each gives nothing
 * when it does not fit.
 */
#include "linkformat/boundedbytes.h"

namespace linkformat {

std::optional<GUID> BoundedBytes::Guid(SIZE_T offset) const
{
    std::optional<BoundedBytes> bytes = Part(offset, 16);
    if (!bytes)
        return std::nullopt;
    GUID value{*bytes->U32(0), *bytes->U16(4), *bytes->U16(6), {}};
    // The last eight bytes are an array, taken in order, unlike the three numbers before them.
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

std::optional<TerminatedBytes> BoundedBytes::Narrow(SIZE_T offset) const
{
    // The result leaves out the NUL and gives the offset after it: two characters at 4 give 7.
    for (SIZE_T end = offset; end < size_; ++end)
        if (data_[end] == 0)
            return TerminatedBytes{BoundedBytes(data_ + offset, end - offset), end + 1};
    return std::nullopt;
}

std::optional<TerminatedBytes> BoundedBytes::Wide(SIZE_T offset) const
{
    // Testing the size first keeps size_ - 2 from wrapping.
    for (SIZE_T at = offset; size_ >= 2 && at <= size_ - 2; at += 2)
        if (data_[at] == 0 && data_[at + 1] == 0)
            return TerminatedBytes{BoundedBytes(data_ + offset, at - offset), at + 2};
    return std::nullopt;
}

}  // namespace linkformat
