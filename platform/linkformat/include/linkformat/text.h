// Text inside a link file: UTF-16 little-endian units or ANSI bytes, decoded
// from the bytes themselves; ANSI text in the Windows code page a reader names
// (the system's, Windows-1252, unless it names another), through the
// platform's MultiByteToWideChar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "linkformat/boundedbytes.h"

namespace linkformat {

enum class TextEncoding { Ansi, Utf16 };

// The system's ANSI code page, which narrow text is read in by default.
inline constexpr UINT AnsiCodePage = 1252;

// Every unit of `bytes` (an odd last byte is not one).
std::u16string DecodeUtf16(const BoundedBytes& bytes);
// Every byte of `bytes` in the code page (a code page the platform does not
// know gives nothing).
std::u16string DecodeAnsi(const BoundedBytes& bytes, UINT codePage = AnsiCodePage);
std::u16string Decode(const BoundedBytes& bytes, TextEncoding encoding, UINT codePage = AnsiCodePage);

// No limit on the number of characters.
inline constexpr std::size_t NoCharacterLimit = SIZE_MAX;

// Text that a structure names: its bytes from the first character to the end
// of the structure that holds it, and how they are encoded. A printer that
// shows what is there, even without its NUL, reads `bytes` itself.
struct TextAt {
    BoundedBytes bytes;
    TextEncoding encoding = TextEncoding::Ansi;

    std::size_t UnitSize() const { return encoding == TextEncoding::Utf16 ? 2 : 1; }
    // The character at `index` (counted in characters, ANSI as Windows-1252);
    // nothing past the bytes.
    [[nodiscard]] std::optional<char16_t> Unit(std::size_t index) const;
    // The text up to its NUL; nothing when the bytes end before one.
    [[nodiscard]] std::optional<std::u16string> Terminated(UINT codePage = AnsiCodePage) const;
    // The text up to its NUL, `maxChars` characters (ANSI: bytes) or the end of
    // the bytes, whichever comes first.
    std::u16string UpTo(std::size_t maxChars, UINT codePage = AnsiCodePage) const;
    // Characters `first` to `first + count` into `out` (replacing what it
    // held), in bulk, ANSI as Windows-1252; false when the text ends before
    // them, at its NUL or the end of its bytes, with what came before the end
    // in `out`.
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
