#include "overlayfields.h"

#include <string_view>

namespace {

constexpr std::size_t OverlayHeadBytes = 16;

// What the bytes after the end are, by their magic.
const char* OverlayKind(const linkformat::BoundedBytes& overlay)
{
    struct Magic {
        std::string_view bytes;
        const char* kind;
    };
    static constexpr Magic Magics[] = {
        {{"MZ", 2}, "PE"},
        {{"PK\x03\x04", 4}, "ZIP"},
        {{"MSCF", 4}, "CAB"},
        {{"L\0\0\0\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 20}, "LNK"},
        {{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8}, "OLE"},
    };
    const std::string_view bytes(reinterpret_cast<const char*>(overlay.data()), overlay.size());
    for (const Magic& magic : Magics)
        if (bytes.starts_with(magic.bytes))
            return magic.kind;
    return nullptr;
}

}  // namespace

void WriteOverlay(FieldSink& sink, ULONGLONG offset, const linkformat::BoundedBytes& overlay)
{
    sink.Key("overlay");
    if (overlay.empty()) {
        sink.Null();
        return;
    }
    const linkformat::BoundedBytes head =
        overlay.size() > OverlayHeadBytes ? linkformat::BoundedBytes(overlay.data(), OverlayHeadBytes) : overlay;
    sink.BeginObject();
    KeyUnsigned(sink, "offset", offset);
    KeyUnsigned(sink, "size", overlay.size());
    KeyHex(sink, "head", head);
    KeyAsciiOrNull(sink, "kind", OverlayKind(overlay));
    sink.EndObject();
}
