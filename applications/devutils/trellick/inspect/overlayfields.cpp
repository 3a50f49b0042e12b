#include "overlayfields.h"

#include "overlaykind.h"

namespace {

constexpr std::size_t OverlayHeadBytes = 16;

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
