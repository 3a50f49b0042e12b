/*
 * Decodes a serialized property store in three nested levels, storages, properties and typed
 * values, and writes each to the sink as soon as it is read. WritePropertyStore cuts one storage
 * at a time for WriteStorage, which cuts properties for WriteProperty, which hands the value's
 * data to WriteValue. Each level gets only its own bytes, so a length inside it is checked against
 * its holder and not the whole store. A false result from a storage or property ends the walk, but
 * open objects and arrays are still closed on the way out.
 */
#include "linkformat/propertystore.h"

#include <cstdint>
#include <string>

#include "linkformat/nametables.h"
#include "linkformat/timefields.h"

namespace {

// Read as a little-endian DWORD: the bytes in the file are 31 53 50 53.
constexpr DWORD StorageVersion = 0x53505331;  // "1SPS"
constexpr std::size_t StorageHeaderSize = 24;  // size, version, format id
// Four bytes, four bytes and one: the typed value starts at offset 9, or after the name when the
// property has one.
constexpr std::size_t ValueHeaderSize = 9;     // size, id or name size, reserved byte
// The format whose properties are named by strings.
constexpr GUID NamedPropertiesFormat = {0xD5CDD505, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};

// The types that the code below tests by name; TypeNames lists the others by number.
constexpr WORD VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_BSTR = 8, VT_BOOL = 11, VT_I1 = 16, VT_UI1 = 17,
               VT_UI2 = 18, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21, VT_INT = 22, VT_UINT = 23, VT_LPSTR = 30,
               VT_LPWSTR = 31, VT_FILETIME = 64, VT_CLSID = 72, VT_VECTOR = 0x1000;

struct TypeName {
    WORD type;
    const char* name;
};

// Base types only: TypeText takes the vector flag off before it searches here.
constexpr TypeName TypeNames[] = {
    {VT_EMPTY, "VT_EMPTY"}, {VT_NULL, "VT_NULL"},   {VT_I2, "VT_I2"},         {VT_I4, "VT_I4"},
    {4, "VT_R4"},           {5, "VT_R8"},           {6, "VT_CY"},             {7, "VT_DATE"},
    {VT_BSTR, "VT_BSTR"},   {10, "VT_ERROR"},       {VT_BOOL, "VT_BOOL"},     {14, "VT_DECIMAL"},
    {VT_I1, "VT_I1"},       {VT_UI1, "VT_UI1"},     {VT_UI2, "VT_UI2"},       {VT_UI4, "VT_UI4"},
    {VT_I8, "VT_I8"},       {VT_UI8, "VT_UI8"},     {VT_INT, "VT_INT"},       {VT_UINT, "VT_UINT"},
    {VT_LPSTR, "VT_LPSTR"}, {VT_LPWSTR, "VT_LPWSTR"}, {VT_FILETIME, "VT_FILETIME"}, {65, "VT_BLOB"},
    {66, "VT_STREAM"},      {67, "VT_STORAGE"},     {71, "VT_CF"},            {VT_CLSID, "VT_CLSID"},
};

// "VT_LPWSTR", "VT_VECTOR|VT_LPWSTR"; a type without a name as its number.
std::string TypeText(WORD type)
{
    std::string text = (type & VT_VECTOR) ? "VT_VECTOR|" : "";
    const WORD base = type & ~VT_VECTOR;
    // 0x101F has base 31 and gives "VT_VECTOR|VT_LPWSTR". 0x100F has base 15, which has no row, so
    // the whole type is given as "4111", without the prefix.
    for (const TypeName& row : TypeNames)
        if (row.type == base && (type & ~VT_VECTOR & 0xF000) == 0)
            return text + row.name;
    return std::to_string(type);
}

// The low half comes first: low 1 and high 2 give 0x200000001. The cast must come before the
// shift, as a 32-bit value cannot be shifted by 32. The result means something only when `fits` is
// true.
ULONGLONG U64At(const BoundedBytes& bytes, std::size_t offset, bool& fits)
{
    DWORD low = 0, high = 0;
    fits = bytes.U32(offset, low) && bytes.U32(offset + 4, high);
    return low | static_cast<ULONGLONG>(high) << 32;
}

// The value of a typed value's data: false when the type is not one decoded
// here or its data does not fit, and the caller shows the bytes instead.
bool WriteValue(FieldSink& sink, WORD type, const BoundedBytes& data)
{
    bool fits = true;
    BYTE byte;
    WORD word;
    DWORD dword;
    // Each case reads its data before it writes the key, so a false return leaves the object ready
    // for the caller's "data" field. A vector type keeps its flag here and so reaches the default.
    switch (type) {
    case VT_I1:
    case VT_UI1:
        if (!data.Byte(0, byte))
            return false;
        sink.Key("value");
        // The byte 0xFF is -1 as VT_I1 and 255 as VT_UI1.
        type == VT_I1 ? sink.Signed(static_cast<signed char>(byte)) : sink.Unsigned(byte);
        return true;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        if (!data.U16(0, word))
            return false;
        sink.Key("value");
        // Any nonzero word is true, which covers the usual 0xFFFF.
        if (type == VT_BOOL)
            sink.Bool(word != 0);
        else if (type == VT_I2)
            sink.Signed(static_cast<std::int16_t>(word));
        else
            sink.Unsigned(word);
        return true;
    case VT_I4:
    case VT_INT:
    case VT_UI4:
    case VT_UINT:
        if (!data.U32(0, dword))
            return false;
        sink.Key("value");
        (type == VT_I4 || type == VT_INT) ? sink.Signed(static_cast<std::int32_t>(dword)) : sink.Unsigned(dword);
        return true;
    case VT_I8:
    case VT_UI8:
    case VT_FILETIME: {
        const ULONGLONG value = U64At(data, 0, fits);
        if (!fits)
            return false;
        // KeyFileTime writes the key itself, so this must return before the sink.Key below.
        if (type == VT_FILETIME) {
            KeyFileTime(sink, "value", value);
            return true;
        }
        sink.Key("value");
        type == VT_I8 ? sink.Signed(static_cast<LONGLONG>(value)) : sink.Unsigned(value);
        return true;
    }
    case VT_CLSID: {
        GUID value;
        if (!data.Guid(0, value))
            return false;
        KeyGuid(sink, "value", value);
        return true;
    }
    case VT_LPWSTR:
    case VT_BSTR:
    case VT_LPSTR: {
        // A count (characters for VT_LPWSTR, bytes otherwise), then the text.
        BoundedBytes text;
        if (!data.U32(0, dword))
            return false;
        // The multiplication is done in 64 bits: a count of 0x80000000 would wrap to 0 in 32 bits
        // and pass as an empty text.
        const ULONGLONG bytes = type == VT_LPWSTR ? dword * 2ull : dword;
        // The first test keeps the cast from cutting a large length where SIZE_T is 32 bits; Part
        // then checks the room after the count. Five characters of VT_LPWSTR need ten bytes from
        // offset 4.
        if (bytes > data.size() || !data.Part(4, static_cast<SIZE_T>(bytes), text))
            return false;
        sink.Key("value");
        // VT_BSTR shares the UTF-16 branch though its count is in bytes: a count of 7 gives three
        // units and leaves the odd byte out.
        if (type == VT_LPSTR)
            sink.Text(AnsiTextAt(text, 0, text.size()));
        else
            sink.Text(Utf16TextAt(text, 0, text.size() / 2));
        return true;
    }
    default:
        return false;
    }
}

// One property: its value size, its id (or name), a reserved byte, a typed value.
bool WriteProperty(FieldSink& sink, const BoundedBytes& property, bool named, const GUID& formatId)
{
    DWORD idOrNameSize;
    (void)property.U32(4, idOrNameSize);  // the caller checked the header fits
    sink.BeginObject();
    std::size_t valueOffset = ValueHeaderSize;
    bool whole = true;
    if (named) {
        BoundedBytes name;
        whole = property.Part(ValueHeaderSize, idOrNameSize, name);
        KeyText(sink, "name", whole ? Utf16TextAt(name, 0, name.size() / 2) : std::u16string());
        // The value follows the name: a name of 10 bytes puts the type at offset 19.
        valueOffset += idOrNameSize;
        KeyAsciiOrNull(sink, "key_name", nullptr);
    } else {
        KeyUnsigned(sink, "id", idOrNameSize);
        KeyAsciiOrNull(sink, "key_name", PropertyKeyName(formatId, idOrNameSize));
    }
    WORD type = 0;
    whole = whole && property.U16(valueOffset, type);
    sink.Key("type");
    sink.Ascii(whole ? TypeText(type) : "");
    // The data starts four bytes after the type does, though the type itself takes only two.
    const BoundedBytes data = property.From(valueOffset + 4);
    if (type == VT_EMPTY || type == VT_NULL) {
        sink.Key("value");
        sink.Null();
    } else if (!whole || !WriteValue(sink, type, data)) {
        // A type not decoded here, such as VT_R8 or a vector, still has its name in "type" and
        // shows its data as hex.
        KeyHex(sink, "data", data);
    }
    sink.EndObject();
    // Tells only whether the name and type fit. A value shown as hex does not stop the caller,
    // since the property's size still leads to the next one.
    return whole;
}

// The caller has checked that the 24 header bytes are there, so the reads at 4 and 8 need no test.
bool WriteStorage(FieldSink& sink, const BoundedBytes& storage)
{
    DWORD version;
    GUID formatId;
    (void)storage.U32(4, version);
    (void)storage.Guid(8, formatId);
    KeyGuid(sink, "format_id", formatId);
    KeyUnsigned(sink, "version", version);
    const bool named = formatId == NamedPropertiesFormat;
    sink.Key("properties");
    sink.BeginArray();
    // Another version gives an empty properties array and a false result, as the layout after the
    // header is then not known.
    bool whole = version == StorageVersion;
    for (std::size_t offset = StorageHeaderSize; whole;) {
        DWORD size;
        // The zero size at the end is required here: a storage whose bytes run out without it
        // counts as cut.
        if (!storage.U32(offset, size)) {
            whole = false;
            break;
        }
        if (size == 0)
            break;
        BoundedBytes property;
        // The size counts its own four bytes. The minimum also makes every step go forward: a
        // property of 33 bytes at offset 24 leads to 57.
        if (size < ValueHeaderSize || !storage.Part(offset, size, property)) {
            whole = false;
            break;
        }
        whole = WriteProperty(sink, property, named, formatId);
        offset += size;
    }
    sink.EndArray();
    return whole;
}

}  // namespace

bool WritePropertyStore(FieldSink& sink, const BoundedBytes& store)
{
    sink.Key("storages");
    sink.BeginArray();
    bool whole = true;
    for (std::size_t offset = 0;;) {
        DWORD size;
        // The list ends with a zero size, or with the bytes.
        if (!store.U32(offset, size)) {
            // Ending exactly after the last storage is whole, and so is an empty store; one to
            // three stray bytes are not.
            whole = offset == store.size();
            break;
        }
        if (size == 0)
            break;
        BoundedBytes storage;
        // This minimum is what lets WriteStorage read its header unchecked.
        if (size < StorageHeaderSize || !store.Part(offset, size, storage)) {
            whole = false;
            break;
        }
        sink.BeginObject();
        whole = WriteStorage(sink, storage);
        sink.EndObject();
        // Tested only after EndObject, so that a cut storage still leaves a closed object with the
        // properties read before the cut.
        if (!whole)
            break;
        offset += size;
    }
    sink.EndArray();
    return whole;
}
