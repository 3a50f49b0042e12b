// Text inside a link file: UTF-16 little-endian units or ANSI bytes (the
// system's code page, Windows-1252), decoded from the bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "linkformat/boundedbytes.h"

namespace linkformat {

enum class TextEncoding { Ansi, Utf16 };

// Every unit of `bytes` (an odd last byte is not one).
std::u16string DecodeUtf16(const BoundedBytes& bytes);
// Every byte of `bytes`, each one character of Windows-1252.
std::u16string DecodeAnsi(const BoundedBytes& bytes);
std::u16string Decode(const BoundedBytes& bytes, TextEncoding encoding);

// No limit on the number of characters.
inline constexpr std::size_t NoCharacterLimit = SIZE_MAX;

// Text that a structure names: its bytes from the first character to the end
// of the structure that holds it, and how they are encoded. A printer that
// shows what is there, even without its NUL, reads `bytes` itself.
struct TextAt {
    BoundedBytes bytes;
    TextEncoding encoding = TextEncoding::Ansi;

    std::size_t UnitSize() const { return encoding == TextEncoding::Utf16 ? 2 : 1; }
    // The character at `index` (counted in characters); nothing past the bytes.
    [[nodiscard]] std::optional<char16_t> Unit(std::size_t index) const;
    // The text up to its NUL; nothing when the bytes end before one.
    [[nodiscard]] std::optional<std::u16string> Terminated() const;
    // The text up to its NUL, `maxChars` characters or the end of the bytes,
    // whichever comes first.
    std::u16string UpTo(std::size_t maxChars) const;
    // Characters `first` to `first + count` into `out` (replacing what it
    // held), in bulk; false when the text ends before them, at its NUL or the
    // end of its bytes, with what came before the end in `out`.
    bool DecodePiece(std::size_t first, std::size_t count, std::u16string& out) const;
    // The offset after the NUL, counted from the first character; nothing when
    // the bytes end before one.
    [[nodiscard]] std::optional<std::size_t> End() const;
};

// The text at `offset` of `holder` in the encoding; empty bytes when it lies
// past the end.
inline TextAt TextIn(const BoundedBytes& holder, std::size_t offset, TextEncoding encoding)
{
    return TextAt{holder.From(offset), encoding};
}

}  // namespace linkformat
