#include "linkformat/propertystore.h"

#include <cstdint>

namespace linkformat {

namespace {

// Stored little-endian, the bytes 31 53 50 53 read "1SPS" in order.
constexpr DWORD StorageVersion = 0x53505331;   // "1SPS"
constexpr std::size_t StorageHeaderSize = 24;  // size, version, format id
constexpr std::size_t PropertyHeaderSize = 9;  // size, id or name size, a reserved byte
constexpr std::size_t TypedValueHeaderSize = 4;  // the type, then padding
// The format whose properties are named by strings.
constexpr GUID NamedPropertiesFormat = {0xD5CDD505, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};

// The constants named here are those that WriteValue or TypeText uses; other types appear in
// TypeNames by number. VT_VECTOR is a flag added to an element type.
constexpr WORD VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11, VT_I1 = 16, VT_UI1 = 17,
               VT_UI2 = 18, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21, VT_INT = 22, VT_UINT = 23, VT_LPSTR = 30,
               VT_LPWSTR = 31, VT_FILETIME = 64, VT_CLSID = 72, VT_VECTOR = 0x1000;

// A row holds its name rather than a pointer to it, which the program would
// relocate each time it starts.
struct TypeName {
    WORD type;
    char name[24];
};

constexpr TypeName TypeNames[] = {
    {VT_EMPTY, "VT_EMPTY"},   {VT_NULL, "VT_NULL"},     {VT_I2, "VT_I2"},       {VT_I4, "VT_I4"},
    {4, "VT_R4"},             {5, "VT_R8"},             {6, "VT_CY"},           {7, "VT_DATE"},
    {VT_BSTR, "VT_BSTR"},     {10, "VT_ERROR"},         {VT_BOOL, "VT_BOOL"},   {14, "VT_DECIMAL"},
    {VT_I1, "VT_I1"},         {VT_UI1, "VT_UI1"},       {VT_UI2, "VT_UI2"},     {VT_UI4, "VT_UI4"},
    {VT_I8, "VT_I8"},         {VT_UI8, "VT_UI8"},       {VT_INT, "VT_INT"},     {VT_UINT, "VT_UINT"},
    {VT_LPSTR, "VT_LPSTR"},   {VT_LPWSTR, "VT_LPWSTR"}, {VT_FILETIME, "VT_FILETIME"}, {65, "VT_BLOB"},
    {66, "VT_STREAM"},        {67, "VT_STORAGE"},       {71, "VT_CF"},          {VT_CLSID, "VT_CLSID"},
};

// One property: its size, its id (or its name's size and name), a reserved
// byte, then the typed value.
StoredProperty ReadProperty(const BoundedBytes& property, bool named)
{
    StoredProperty read;
    read.idOrNameSize = property.U32(sizeof(DWORD)).value_or(0);
    std::size_t valueOffset = PropertyHeaderSize;
    if (named) {
        if (const std::optional<BoundedBytes> name = property.Part(PropertyHeaderSize, read.idOrNameSize))
            read.name = TextAt{*name, TextEncoding::Utf16};
        valueOffset += read.idOrNameSize;
    }
    if (!named || read.name)
        read.type = property.U16(valueOffset);
    read.data = property.From(valueOffset + TypedValueHeaderSize);
    return read;
}

// The storage's properties, which end with a zero size.
bool WalkStorage(const BoundedBytes& storage, PropertyStoreVisitor& visitor)
{
    PropertyStorage header;
    header.formatId = storage.Guid(2 * sizeof(DWORD)).value_or(GUID_NULL);
    header.version = storage.U32(sizeof(DWORD)).value_or(0);
    header.named = header.formatId == NamedPropertiesFormat;
    visitor.BeginStorage(header);
    bool whole = header.version == StorageVersion;
    for (std::size_t offset = StorageHeaderSize; whole;) {
        const std::optional<DWORD> size = storage.U32(offset);
        if (size == 0u)
            break;
        const std::optional<BoundedBytes> bytes =
            size && *size >= PropertyHeaderSize ? storage.Part(offset, *size) : std::nullopt;
        if (!bytes) {
            whole = false;
            break;
        }
        const StoredProperty property = ReadProperty(*bytes, header.named);
        visitor.Property(header, property);
        whole = property.type.has_value();
        offset += *size;
    }
    visitor.EndStorage();
    return whole;
}

class NoVisitor final : public PropertyStoreVisitor {
public:
    void BeginStorage(const PropertyStorage&) override {}
    void Property(const PropertyStorage&, const StoredProperty&) override {}
    void EndStorage() override {}
};

}  // namespace

bool IsSixtyFourBitInteger(WORD type)
{
    return type == VT_I8 || type == VT_UI8;
}

std::string PropertyTypeText(WORD type)
{
    const std::string vector = (type & VT_VECTOR) ? "VT_VECTOR|" : "";
    for (const TypeName& row : TypeNames)
        if (row.type == (type & ~VT_VECTOR))
            return vector + row.name;
    return std::to_string(type);
}

std::optional<PropertyValue> DecodePropertyValue(WORD type, const BoundedBytes& data)
{
    switch (type) {
    case VT_EMPTY:
    case VT_NULL:
        return PropertyValue{};
    case VT_I1:
    case VT_UI1: {
        const std::optional<BYTE> value = data.Byte(0);
        if (!value)
            return std::nullopt;
        return type == VT_I1 ? PropertyValue{LONGLONG{static_cast<std::int8_t>(*value)}}
                             : PropertyValue{ULONGLONG{*value}};
    }
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: {
        const std::optional<WORD> value = data.U16(0);
        if (!value)
            return std::nullopt;
        if (type == VT_BOOL)
            return PropertyValue{*value != 0};
        return type == VT_I2 ? PropertyValue{LONGLONG{static_cast<std::int16_t>(*value)}}
                             : PropertyValue{ULONGLONG{*value}};
    }
    case VT_I4:
    case VT_INT:
    case VT_UI4:
    case VT_UINT: {
        const std::optional<DWORD> value = data.U32(0);
        if (!value)
            return std::nullopt;
        return type == VT_I4 || type == VT_INT ? PropertyValue{LONGLONG{static_cast<std::int32_t>(*value)}}
                                               : PropertyValue{ULONGLONG{*value}};
    }
    case VT_I8:
    case VT_UI8:
    case VT_FILETIME: {
        const std::optional<ULONGLONG> value = data.U64(0);
        if (!value)
            return std::nullopt;
        if (type == VT_FILETIME)
            return PropertyValue{FileTimeValue{*value}};
        return type == VT_I8 ? PropertyValue{static_cast<LONGLONG>(*value)} : PropertyValue{*value};
    }
    case VT_CLSID: {
        const std::optional<GUID> value = data.Guid(0);
        if (!value)
            return std::nullopt;
        return PropertyValue{*value};
    }
    case VT_LPWSTR:
    case VT_BSTR:
    case VT_LPSTR: {
        // A count (characters for VT_LPWSTR, bytes otherwise), then the text up to its NUL.
        const std::optional<DWORD> count = data.U32(0);
        const ULONGLONG bytes = count ? (type == VT_LPWSTR ? *count * 2ull : *count) : 0;
        const std::optional<BoundedBytes> text =
            count && bytes <= data.size() ? data.Part(sizeof(DWORD), static_cast<SIZE_T>(bytes)) : std::nullopt;
        if (!text)
            return std::nullopt;
        return PropertyValue{TextAt{*text, type == VT_LPSTR ? TextEncoding::Ansi : TextEncoding::Utf16}};
    }
    default:
        return std::nullopt;
    }
}

bool WalkPropertyStore(const BoundedBytes& store, PropertyStoreVisitor& visitor)
{
    // The storages end with a zero size, or with the bytes.
    for (std::size_t offset = 0; offset < store.size();) {
        const std::optional<DWORD> size = store.U32(offset);
        if (size == 0u)
            break;
        const std::optional<BoundedBytes> storage =
            size && *size >= StorageHeaderSize ? store.Part(offset, *size) : std::nullopt;
        if (!storage || !WalkStorage(*storage, visitor))
            return false;
        offset += *size;
    }
    return true;
}

std::optional<BoundedBytes> FindPropertyStore(const BoundedBytes& bytes)
{
    for (std::size_t at = 0; at + StorageHeaderSize <= bytes.size(); ++at) {
        const std::optional<DWORD> size = bytes.U32(at);
        if (bytes.U32(at + sizeof(DWORD)) == StorageVersion && size && *size >= StorageHeaderSize &&
            *size <= bytes.size() - at)
            return bytes.From(at);
    }
    return std::nullopt;
}

bool IsWholePropertyStore(const BoundedBytes& store)
{
    NoVisitor none;
    return WalkPropertyStore(store, none);
}

}  // namespace linkformat
