// Little-endian bytes of items and LinkInfo structures: writing them, reading
// them within their bounds, and the ANSI text inside them.

#include "targetencoding.h"
#include "platform/kernel32.h"

namespace shell32 {

std::string ToAnsi(std::u16string_view text, bool* exact)
{
    std::string ansi;
    BOOL usedDefault = FALSE;
    if (!text.empty()) {
        int count = static_cast<int>(text.size());
        int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), count, nullptr, 0, "?", nullptr);
        ansi.resize(static_cast<SIZE_T>(needed > 0 ? needed : 0));
        if (needed > 0)
            WideCharToMultiByte(CP_ACP, 0, text.data(), count, ansi.data(), needed, "?", &usedDefault);
    }
    if (exact != nullptr)
        *exact = !usedDefault;
    return ansi;
}

std::u16string FromAnsi(const char* text, SIZE_T count)
{
    std::u16string wide;
    if (count == 0)
        return wide;
    int narrowCount = static_cast<int>(count);
    int needed = MultiByteToWideChar(CP_ACP, 0, text, narrowCount, nullptr, 0);
    wide.resize(static_cast<SIZE_T>(needed > 0 ? needed : 0));
    if (needed > 0)
        MultiByteToWideChar(CP_ACP, 0, text, narrowCount, wide.data(), needed);
    return wide;
}

void AppendU16(Bytes& bytes, WORD value)
{
    bytes.push_back(static_cast<BYTE>(value));
    bytes.push_back(static_cast<BYTE>(value >> 8));
}

void AppendU32(Bytes& bytes, DWORD value)
{
    AppendU16(bytes, static_cast<WORD>(value));
    AppendU16(bytes, static_cast<WORD>(value >> 16));
}

void AppendAnsi(Bytes& bytes, std::u16string_view text)
{
    std::string ansi = ToAnsi(text);
    bytes.insert(bytes.end(), ansi.begin(), ansi.end());
    bytes.push_back(0);
}

void AppendWide(Bytes& bytes, std::u16string_view text)
{
    for (char16_t unit : text)
        AppendU16(bytes, unit);
    AppendU16(bytes, 0);
}

bool BoundedBytes::Byte(SIZE_T offset, BYTE& value) const
{
    if (offset >= size_)
        return false;
    value = data_[offset];
    return true;
}

bool BoundedBytes::U16(SIZE_T offset, WORD& value) const
{
    if (size_ < 2 || offset > size_ - 2)
        return false;
    value = static_cast<WORD>(data_[offset] | data_[offset + 1] << 8);
    return true;
}

bool BoundedBytes::U32(SIZE_T offset, DWORD& value) const
{
    WORD low, high;
    if (!U16(offset, low) || !U16(offset + 2, high))
        return false;
    value = low | static_cast<DWORD>(high) << 16;
    return true;
}

bool BoundedBytes::Guid(SIZE_T offset, GUID& value) const
{
    BoundedBytes bytes(nullptr, 0);
    if (!Part(offset, 16, bytes))
        return false;
    bytes.U32(0, value.Data1);
    bytes.U16(4, value.Data2);
    bytes.U16(6, value.Data3);
    for (int index = 0; index < 8; ++index)
        value.Data4[index] = bytes.data_[8 + index];
    return true;
}

bool BoundedBytes::Part(SIZE_T offset, SIZE_T size, BoundedBytes& part) const
{
    if (offset > size_ || size > size_ - offset)
        return false;
    part = BoundedBytes(data_ + offset, size);
    return true;
}

bool BoundedBytes::Ansi(SIZE_T offset, std::u16string& text, SIZE_T* next) const
{
    for (SIZE_T end = offset; end < size_; ++end)
        if (data_[end] == 0) {
            text = FromAnsi(reinterpret_cast<const char*>(data_ + offset), end - offset);
            if (next != nullptr)
                *next = end + 1;
            return true;
        }
    return false;
}

bool BoundedBytes::Wide(SIZE_T offset, std::u16string& text, SIZE_T* next) const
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

}  // namespace shell32
