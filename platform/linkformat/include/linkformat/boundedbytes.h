// Bytes of a link file, perhaps a hostile one, read only within their bounds:
// every little-endian read says whether it fit.
#pragma once

#include <string>
#include <utility>

#include "platform/guids.h"

class BoundedBytes {
public:
    BoundedBytes() = default;
    BoundedBytes(const BYTE* data, SIZE_T size) : data_(data), size_(data == nullptr ? 0 : size) {}

    const BYTE* data() const { return data_; }
    SIZE_T size() const { return size_; }

    bool Byte(SIZE_T offset, BYTE& value) const
    {
        if (offset >= size_)
            return false;
        value = data_[offset];
        return true;
    }

    bool U16(SIZE_T offset, WORD& value) const
    {
        if (size_ < 2 || offset > size_ - 2)
            return false;
        value = static_cast<WORD>(data_[offset] | data_[offset + 1] << 8);
        return true;
    }

    bool U32(SIZE_T offset, DWORD& value) const
    {
        WORD low, high;
        if (!U16(offset, low) || !U16(offset + 2, high))
            return false;
        value = low | static_cast<DWORD>(high) << 16;
        return true;
    }

    // A GUID as stored: three little-endian fields, then eight bytes.
    bool Guid(SIZE_T offset, GUID& value) const
    {
        BoundedBytes bytes;
        if (!Part(offset, sizeof(GUID), bytes))
            return false;
        bytes.U32(0, value.Data1);
        bytes.U16(4, value.Data2);
        bytes.U16(6, value.Data3);
        for (int index = 0; index < 8; ++index)
            value.Data4[index] = bytes.data_[8 + index];
        return true;
    }

    // A part of these bytes; false when it does not lie within them.
    bool Part(SIZE_T offset, SIZE_T size, BoundedBytes& part) const
    {
        if (offset > size_ || size > size_ - offset)
            return false;
        part = BoundedBytes(data_ + offset, size);
        return true;
    }

    // The bytes from `offset` to the end; none when it lies past the end.
    BoundedBytes From(SIZE_T offset) const
    {
        return offset < size_ ? BoundedBytes(data_ + offset, size_ - offset) : BoundedBytes();
    }

    // The bytes from `offset` up to a NUL, without it; false when no NUL comes
    // before the end. `next` (when given) receives the offset after the NUL.
    bool Narrow(SIZE_T offset, BoundedBytes& text, SIZE_T* next = nullptr) const
    {
        for (SIZE_T end = offset; end < size_; ++end)
            if (data_[end] == 0) {
                text = BoundedBytes(data_ + offset, end - offset);
                if (next != nullptr)
                    *next = end + 1;
                return true;
            }
        return false;
    }

    // UTF-16 text from `offset` up to a NUL unit, as Narrow.
    bool Wide(SIZE_T offset, std::u16string& text, SIZE_T* next = nullptr) const
    {
        std::u16string units;
        WORD unit;
        for (SIZE_T at = offset; U16(at, unit); at += 2) {
            if (unit == 0) {
                text = std::move(units);
                if (next != nullptr)
                    *next = at + 2;
                return true;
            }
            units.push_back(unit);
        }
        return false;
    }

private:
    const BYTE* data_ = nullptr;
    SIZE_T size_ = 0;
};
