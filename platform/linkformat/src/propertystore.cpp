/*
 * Writes a serialized property store to a FieldSink as storages, their properties and the typed
 * values. Control runs from WritePropertyStore through WriteStorage and WriteProperty to
 * WriteValue, and the storages and properties are cut to their own size fields before they are
 * passed down. The walk stops at the first piece that does not fit, and the returned bool says
 * whether all was whole. What was written before stays, and each object or array that was begun is
 * still ended, so the output keeps its form on failure.
 */
#include "linkformat/propertystore.h"

#include <cstdint>
#include <string>

#include "linkformat/nametables.h"
#include "linkformat/timefields.h"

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

struct TypeName {
    WORD type;
    const char* name;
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

// "VT_LPWSTR", "VT_VECTOR|VT_LPWSTR"; a type without a name as its number.
std::string TypeText(WORD type)
{
    // 0x101F is VT_VECTOR with 31 and gives "VT_VECTOR|VT_LPWSTR". If the element type has no
    // name, the number keeps the flag: 0x100C gives "4108".
    const std::string vector = (type & VT_VECTOR) ? "VT_VECTOR|" : "";
    for (const TypeName& row : TypeNames)
        if (row.type == (type & ~VT_VECTOR))
            return vector + row.name;
    return std::to_string(type);
}

// Writes `value` from the typed value's data: false, with nothing written,
// when the type is not one decoded here or its data does not fit.
bool WriteValue(FieldSink& sink, WORD type, const BoundedBytes& data)
{
    switch (type) {
    case VT_EMPTY:
    case VT_NULL:
        sink.Key("value");
        sink.Null();
        return true;
    case VT_I1:
    case VT_UI1: {
        const std::optional<BYTE> value = data.Byte(0);
        if (!value)
            return false;
        // The key is written only once the value has been read, in this and the other cases, so
        // that WriteProperty can still write "data" after a false.
        sink.Key("value");
        // The byte FF is -1 as VT_I1 and 255 as VT_UI1.
        type == VT_I1 ? sink.Signed(static_cast<std::int8_t>(*value)) : sink.Unsigned(*value);
        return true;
    }
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: {
        const std::optional<WORD> value = data.U16(0);
        if (!value)
            return false;
        sink.Key("value");
        // Any value but zero is true; Windows itself stores true as 0xFFFF.
        if (type == VT_BOOL)
            sink.Bool(*value != 0);
        else
            type == VT_I2 ? sink.Signed(static_cast<std::int16_t>(*value)) : sink.Unsigned(*value);
        return true;
    }
    case VT_I4:
    case VT_INT:
    case VT_UI4:
    case VT_UINT: {
        const std::optional<DWORD> value = data.U32(0);
        if (!value)
            return false;
        sink.Key("value");
        type == VT_I4 || type == VT_INT ? sink.Signed(static_cast<std::int32_t>(*value)) : sink.Unsigned(*value);
        return true;
    }
    case VT_I8:
    case VT_UI8:
    case VT_FILETIME: {
        const std::optional<ULONGLONG> value = data.U64(0);
        if (!value)
            return false;
        if (type == VT_FILETIME) {
            KeyFileTime(sink, "value", *value);
            return true;
        }
        sink.Key("value");
        type == VT_I8 ? sink.Signed(static_cast<LONGLONG>(*value)) : sink.Unsigned(*value);
        return true;
    }
    case VT_CLSID: {
        const std::optional<GUID> value = data.Guid(0);
        if (!value)
            return false;
        KeyGuid(sink, "value", *value);
        return true;
    }
    case VT_LPWSTR:
    case VT_BSTR:
    case VT_LPSTR: {
        // A count (characters for VT_LPWSTR, bytes otherwise), then the text up to its NUL.
        const std::optional<DWORD> count = data.U32(0);
        // The doubling is done in 64 bits, since a count of 0x80000001 would wrap to 2 in 32. The
        // size is compared before the cast below, which could cut it short where SIZE_T has 32
        // bits.
        const ULONGLONG bytes = count ? (type == VT_LPWSTR ? *count * 2ull : *count) : 0;
        const std::optional<BoundedBytes> text =
            count && bytes <= data.size() ? data.Part(sizeof(DWORD), static_cast<SIZE_T>(bytes)) : std::nullopt;
        if (!text)
            return false;
        const TextEncoding encoding = type == VT_LPSTR ? TextEncoding::Ansi : TextEncoding::Utf16;
        KeyText(sink, "value", TextAt{*text, encoding}.UpTo(NoCharacterLimit));
        return true;
    }
    // Vectors end here too, because the switch sees the type with its VT_VECTOR flag.
    default:
        return false;
    }
}

// One property: its size, its id (or its name's size and name), a reserved
// byte, then the typed value. False when its name or type does not fit.
bool WriteProperty(FieldSink& sink, const BoundedBytes& property, bool named, const GUID& formatId)
{
    const DWORD idOrNameSize = property.U32(sizeof(DWORD)).value_or(0);
    std::size_t valueOffset = PropertyHeaderSize;
    sink.BeginObject();
    std::optional<BoundedBytes> name;
    if (named) {
        name = property.Part(PropertyHeaderSize, idOrNameSize);
        KeyText(sink, "name", name ? TextAt{*name, TextEncoding::Utf16}.UpTo(NoCharacterLimit) : u"");
        KeyAsciiOrNull(sink, "key_name", nullptr);
        // A name of 10 bytes puts the type at 9 + 10 = 19 and the data at 23.
        valueOffset += idOrNameSize;
    } else {
        KeyUnsigned(sink, "id", idOrNameSize);
        KeyAsciiOrNull(sink, "key_name", PropertyKeyName(formatId, idOrNameSize));
    }
    // When the name does not fit, the place of the type is unknown, so none is read.
    const std::optional<WORD> type = named && !name ? std::nullopt : property.U16(valueOffset);
    sink.Key("type");
    if (type)
        sink.Ascii(TypeText(*type));
    else
        sink.Null();
    const BoundedBytes data = property.From(valueOffset + TypedValueHeaderSize);
    // A type that is not decoded is kept as hex and does not make the property fail; only a
    // missing type does.
    if (!type || !WriteValue(sink, *type, data))
        KeyHex(sink, "data", data);
    sink.EndObject();
    return type.has_value();
}

bool WriteStorage(FieldSink& sink, const BoundedBytes& storage)
{
    const GUID formatId = storage.Guid(2 * sizeof(DWORD)).value_or(GUID_NULL);
    const DWORD version = storage.U32(sizeof(DWORD)).value_or(0);
    KeyGuid(sink, "format_id", formatId);
    KeyUnsigned(sink, "version", version);
    const bool named = formatId == NamedPropertiesFormat;
    sink.Key("properties");
    sink.BeginArray();
    // Another version leaves the properties array empty and the storage not whole.
    bool whole = version == StorageVersion;
    // The properties end with a zero size.
    for (std::size_t offset = StorageHeaderSize; whole;) {
        const std::optional<DWORD> size = storage.U32(offset);
        // An unreadable size is not equal to zero, so it passes this test and fails below. A
        // storage that ends without its zero size is therefore not whole.
        if (size == 0u)
            break;
        // The minimum size also makes each step advance by at least 9 bytes.
        const std::optional<BoundedBytes> property =
            size && *size >= PropertyHeaderSize ? storage.Part(offset, *size) : std::nullopt;
        whole = property && WriteProperty(sink, *property, named, formatId);
        offset += size.value_or(0);
    }
    sink.EndArray();
    return whole;
}

}  // namespace

// An empty store gives an empty array and true. Unlike the properties of a storage, the storages
// need no zero size when the bytes end exactly after the last one.
bool WritePropertyStore(FieldSink& sink, const BoundedBytes& store)
{
    sink.Key("storages");
    sink.BeginArray();
    bool whole = true;
    // The storages end with a zero size, or with the bytes.
    for (std::size_t offset = 0; whole && offset < store.size();) {
        const std::optional<DWORD> size = store.U32(offset);
        if (size == 0u)
            break;
        const std::optional<BoundedBytes> storage =
            size && *size >= StorageHeaderSize ? store.Part(offset, *size) : std::nullopt;
        if (!storage) {
            whole = false;
            break;
        }
        sink.BeginObject();
        whole = WriteStorage(sink, *storage);
        sink.EndObject();
        offset += *size;
    }
    sink.EndArray();
    return whole;
}

}  // namespace linkformat
