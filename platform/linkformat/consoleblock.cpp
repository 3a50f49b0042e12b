/*
 * Decodes a console properties block into named fields on a sink. One size check at the start
 * guards everything after it: the fields are then read at fixed offsets and the results of the
 * single reads are dropped. Small helpers read a coordinate pair or a 32-bit value, and a table
 * drives the run of plain 32-bit settings. Fields go out in the order of the calls, which is the
 * order the sink sees.
 */
#include "linkformat/consoleblock.h"

#include <cstdint>

#include "linkformat/linklayout.h"

namespace {

// Offsets count from the start of the block, header included.
constexpr std::size_t FillAttributesOffset = 8;
constexpr std::size_t PopupFillAttributesOffset = 10;
constexpr std::size_t ScreenBufferSizeOffset = 12;
constexpr std::size_t WindowSizeOffset = 16;
constexpr std::size_t WindowOriginOffset = 20;
constexpr std::size_t FontSizeOffset = 32;
constexpr std::size_t FontFamilyOffset = 36;
constexpr std::size_t FontWeightOffset = 40;
// Counts UTF-16 units, not bytes: the name takes 64 bytes.
constexpr std::size_t FaceNameChars = 32;
constexpr std::size_t CursorSizeOffset = 108;
constexpr std::size_t ColorTableOffset = 140;
// Entries of 4 bytes each, so the table covers bytes 140 to 203 and a block must reach 204 bytes
// to hold it.
constexpr std::size_t ColorTableEntries = 16;

// Pairs an output key with the block offset of its value, so a further 32-bit setting needs only a
// row.
struct NamedU32 {
    const char* key;
    std::size_t offset;
};

// The 32-bit fields from the cursor size to the history settings, in order.
constexpr NamedU32 WindowSettings[] = {
    {"cursor_size", CursorSizeOffset},     {"full_screen", 112},   {"quick_edit", ConsoleQuickEditOffset},
    {"insert_mode", ConsoleInsertModeOffset}, {"auto_position", 124}, {"history_buffer_size", 128},
    {"number_of_history_buffers", 132},    {"history_no_dup", 136},
};

// Writes a nested object from two adjacent 16-bit values, x first and y two bytes on. They are
// read unsigned and then reinterpreted as signed, so 0xFFFF comes out as -1.
void KeyCoordinate(FieldSink& sink, std::string_view key, const BoundedBytes& block, std::size_t offset)
{
    WORD x = 0, y = 0;
    (void)block.U16(offset, x);
    (void)block.U16(offset + 2, y);
    sink.Key(key);
    sink.BeginObject();
    KeySigned(sink, "x", static_cast<std::int16_t>(x));
    KeySigned(sink, "y", static_cast<std::int16_t>(y));
    sink.EndObject();
}

DWORD U32At(const BoundedBytes& block, std::size_t offset)
{
    DWORD value = 0;
    (void)block.U32(offset, value);
    return value;
}

}  // namespace

// Returns false before anything is written when the block is too short, so the caller can still
// write the raw bytes under the same object.
bool WriteConsoleFields(FieldSink& sink, const BoundedBytes& block)
{
    if (block.size() < ConsoleBlockSize)
        return false;
    WORD fill = 0, popup = 0;
    (void)block.U16(FillAttributesOffset, fill);
    (void)block.U16(PopupFillAttributesOffset, popup);
    KeyUnsigned(sink, "fill_attributes", fill);
    KeyUnsigned(sink, "popup_fill_attributes", popup);
    KeyCoordinate(sink, "screen_buffer_size", block, ScreenBufferSizeOffset);
    KeyCoordinate(sink, "window_size", block, WindowSizeOffset);
    KeyCoordinate(sink, "window_origin", block, WindowOriginOffset);
    KeyUnsigned(sink, "font_size", U32At(block, FontSizeOffset));
    KeyUnsigned(sink, "font_family", U32At(block, FontFamilyOffset));
    KeyUnsigned(sink, "font_weight", U32At(block, FontWeightOffset));
    // Cut to the 64 bytes of the name, so that a name without a terminator cannot run on into the
    // fields behind it.
    BoundedBytes face;
    (void)block.Part(ConsoleFaceNameOffset, FaceNameChars * 2, face);
    KeyText(sink, "face_name", Utf16TextAt(face, 0, FaceNameChars));
    for (const NamedU32& field : WindowSettings)
        KeyUnsigned(sink, field.key, U32At(block, field.offset));
    sink.Key("color_table");
    sink.BeginArray();
    for (std::size_t entry = 0; entry < ColorTableEntries; ++entry)
        sink.Unsigned(U32At(block, ColorTableOffset + entry * 4));
    sink.EndArray();
    return true;
}
