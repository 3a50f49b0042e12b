// A serialized property store (the property store block's data): storages of
// properties, each a typed value, named by integer id or, in the string-named
// format, by name. The walk hands over each storage and property as it reads
// it; a value's text stays in the file's bytes until a printer asks for it.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "linkformat/boundedbytes.h"
#include "linkformat/text.h"

namespace linkformat {

struct PropertyStorage {
    GUID formatId{};
    DWORD version = 0;
    bool named = false;  // the properties are named by strings
};

struct StoredProperty {
    DWORD idOrNameSize = 0;       // the id, or in a string-named storage the name's size
    std::optional<TextAt> name;   // a string-named property's name; nothing when it does not fit
    std::optional<WORD> type;     // nothing when the name or the type does not fit
    BoundedBytes data;            // the value's data, after its type and padding
};

struct FileTimeValue {
    ULONGLONG ticks = 0;
};
// A decoded value: null (VT_EMPTY, VT_NULL), a signed or unsigned integer, a
// boolean, a FILETIME, a CLSID, or text.
using PropertyValue = std::variant<std::monostate, LONGLONG, ULONGLONG, bool, FileTimeValue, GUID, TextAt>;

// The value of `type` from its data; nothing when the type is not one decoded
// here or its data does not fit.
[[nodiscard]] std::optional<PropertyValue> DecodePropertyValue(WORD type, const BoundedBytes& data);

// Whether `type` holds a 64-bit integer (VT_I8, VT_UI8).
bool IsSixtyFourBitInteger(WORD type);

// "VT_LPWSTR", "VT_VECTOR|VT_LPWSTR"; a type without a name as its number.
std::string PropertyTypeText(WORD type);

class PropertyStoreVisitor {
public:
    virtual void BeginStorage(const PropertyStorage& storage) = 0;
    virtual void Property(const PropertyStorage& storage, const StoredProperty& property) = 0;
    virtual void EndStorage() = 0;

protected:
    ~PropertyStoreVisitor() = default;
};

// Walks the storages of `store` in order. False when the bytes end inside a
// storage or a property, or a storage is not of the known version (what came
// before is handed over; a storage of another version is handed over empty).
bool WalkPropertyStore(const BoundedBytes& store, PropertyStoreVisitor& visitor);

// The store that `bytes` hold somewhere inside: from the first storage header
// (a size of at least the header that fits in the bytes, then "1SPS") to the
// end of the bytes; nothing when no header fits.
[[nodiscard]] std::optional<BoundedBytes> FindPropertyStore(const BoundedBytes& bytes);

// Whether the walk reads the store whole.
bool IsWholePropertyStore(const BoundedBytes& store);

}  // namespace linkformat
