#include "propertystorefields.h"

#include "linkformat/nametables.h"
#include "linkformat/propertystore.h"
#include "linkformat/timefields.h"

using namespace linkformat;

namespace {

// Writes `value`; false, with nothing written, when it was not decoded.
// A VT_I8 or VT_UI8 value is a decimal string, as every 64-bit quantity of
// the record is.
bool WriteValue(FieldSink& sink, WORD type, const std::optional<PropertyValue>& value)
{
    if (!value)
        return false;
    struct Writer {
        FieldSink& sink;
        bool wide;
        void operator()(std::monostate) const
        {
            sink.Key("value");
            sink.Null();
        }
        void operator()(LONGLONG number) const
        {
            wide ? KeyDecimal(sink, "value", number) : KeySigned(sink, "value", number);
        }
        void operator()(ULONGLONG number) const
        {
            wide ? KeyDecimal(sink, "value", number) : KeyUnsigned(sink, "value", number);
        }
        void operator()(bool flag) const { KeyBool(sink, "value", flag); }
        void operator()(FileTimeValue time) const { KeyFileTime(sink, "value", time.ticks); }
        void operator()(const GUID& guid) const { KeyGuid(sink, "value", guid); }
        void operator()(const TextAt& text) const { KeyText(sink, "value", text, NoCharacterLimit); }
    };
    std::visit(Writer{sink, IsSixtyFourBitInteger(type)}, *value);
    return true;
}

class StoreWriter final : public PropertyStoreVisitor {
public:
    explicit StoreWriter(FieldSink& sink) : sink_(sink) {}

    void BeginStorage(const PropertyStorage& storage) override
    {
        sink_.BeginObject();
        KeyGuid(sink_, "format_id", storage.formatId);
        KeyUnsigned(sink_, "version", storage.version);
        sink_.Key("properties");
        sink_.BeginArray();
    }

    void Property(const PropertyStorage& storage, const StoredProperty& property) override
    {
        sink_.BeginObject();
        if (storage.named) {
            if (property.name)
                KeyText(sink_, "name", *property.name, NoCharacterLimit);
            else
                KeyText(sink_, "name", u"");
            KeyAsciiOrNull(sink_, "key_name", nullptr);
        } else {
            KeyUnsigned(sink_, "id", property.idOrNameSize);
            KeyAsciiOrNull(sink_, "key_name", PropertyKeyName(storage.formatId, property.idOrNameSize));
        }
        sink_.Key("type");
        if (property.type)
            sink_.Ascii(PropertyTypeText(*property.type));
        else
            sink_.Null();
        if (!property.type || !WriteValue(sink_, *property.type, DecodePropertyValue(*property.type, property.data)))
            KeyHex(sink_, "data", property.data);
        sink_.EndObject();
    }

    void EndStorage() override
    {
        sink_.EndArray();
        sink_.EndObject();
    }

private:
    FieldSink& sink_;
};

}  // namespace

bool WritePropertyStore(FieldSink& sink, const linkformat::BoundedBytes& store)
{
    sink.Key("storages");
    sink.BeginArray();
    StoreWriter writer(sink);
    const bool whole = WalkPropertyStore(store, writer);
    sink.EndArray();
    return whole;
}
