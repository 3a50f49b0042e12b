/*
 * Writes a console block as a run of keyed fields in a fixed order, with the coordinate pairs as
 * nested objects and the colours as an array. The keys go straight into the object that the caller
 * has open in the sink; none is opened here for the block itself.
 */
#include "consolefields.h"

using namespace linkformat;

namespace {

// A face name that fills its field without a NUL still ends after this many characters.
constexpr std::size_t FaceNameChars = 32;

void KeyCoordinates(FieldSink& sink, std::string_view key, const Coordinates& value)
{
    sink.Key(key);
    sink.BeginObject();
    // Coordinates go through the signed writer, which can carry a negative position; the other
    // numbers of the block are written unsigned.
    KeySigned(sink, "x", value.x);
    KeySigned(sink, "y", value.y);
    sink.EndObject();
}

}  // namespace

void WriteConsoleFields(FieldSink& sink, const ConsoleBlock& console)
{
    KeyUnsigned(sink, "fill_attributes", console.fillAttributes);
    KeyUnsigned(sink, "popup_fill_attributes", console.popupFillAttributes);
    KeyCoordinates(sink, "screen_buffer_size", console.screenBufferSize);
    KeyCoordinates(sink, "window_size", console.windowSize);
    KeyCoordinates(sink, "window_origin", console.windowOrigin);
    KeyCoordinates(sink, "font_size", console.fontSize);
    KeyUnsigned(sink, "font_family", console.fontFamily);
    KeyUnsigned(sink, "font_weight", console.fontWeight);
    KeyText(sink, "face_name", console.faceName.UpTo(FaceNameChars));
    KeyUnsigned(sink, "cursor_size", console.cursorSize);
    KeyUnsigned(sink, "full_screen", console.fullScreen);
    KeyUnsigned(sink, "quick_edit", console.quickEdit);
    KeyUnsigned(sink, "insert_mode", console.insertMode);
    KeyUnsigned(sink, "auto_position", console.autoPosition);
    KeyUnsigned(sink, "history_buffer_size", console.historyBufferSize);
    KeyUnsigned(sink, "number_of_history_buffers", console.numberOfHistoryBuffers);
    KeyUnsigned(sink, "history_no_dup", console.historyNoDup);
    // Each colour is one whole number, not split into channels, and its position in the array is
    // its index in the table.
    sink.Key("color_table");
    sink.BeginArray();
    for (DWORD color : console.colorTable)
        sink.Unsigned(color);
    sink.EndArray();
}
