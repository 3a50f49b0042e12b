// Code page conversions: CP_ACP (Windows-1252) and CP_UTF8 both ways, and the
// other Windows code pages of the generated tables from narrow text, with the
// platform's counting rules. A count of -1 takes the text up to and with its
// terminator; an output count of 0 asks for the size needed; an output that
// is too small receives what fits, and the call fails with
// ERROR_INSUFFICIENT_BUFFER.

#include <climits>
#include <cstring>

#include "codepagetables.h"
#include "platform/kernel32.h"
#include "platform/results.h"
#include "text/unicode.h"
#include "text/windows1252.h"

namespace {

// Output that never goes past its capacity; with no buffer it only counts.
template <typename Unit>
class BoundedOutput {
public:
    BoundedOutput(Unit* buffer, int capacity) : buffer_(capacity == 0 ? nullptr : buffer), capacity_(capacity) {}

    // Writes all the units of one character, or none of them.
    bool Write(const Unit* units, int count)
    {
        if (used_ > INT_MAX - count) {
            failure_ = ERROR_INVALID_PARAMETER;
            return false;
        }
        if (buffer_ != nullptr) {
            if (count > capacity_ - used_) {
                failure_ = ERROR_INSUFFICIENT_BUFFER;
                return false;
            }
            for (int index = 0; index < count; ++index)
                buffer_[used_ + index] = units[index];
        }
        used_ += count;
        return true;
    }
    // The result of the call: the units written or needed, or 0 after a failure.
    int Result() const
    {
        if (failure_ != ERROR_SUCCESS) {
            SetLastError(failure_);
            return 0;
        }
        return used_;
    }

private:
    Unit* buffer_;
    int capacity_;
    int used_ = 0;
    DWORD failure_ = ERROR_SUCCESS;
};

bool IsSupportedCodePage(UINT codePage) { return codePage == CP_ACP || codePage == CP_UTF8; }

constexpr UINT Windows1252 = 1252;

const CodePageTable* FindTable(UINT codePage)
{
    for (const CodePageTable& table : CodePageTables)
        if (table.codePage == codePage)
            return &table;
    return nullptr;
}

bool IsTrailByte(const DoubleBytePage& page, BYTE byte)
{
    for (std::size_t index = 0; index < page.trailRangeCount; ++index)
        if (byte >= page.trailRanges[index][0] && byte <= page.trailRanges[index][1])
            return true;
    return false;
}

// One character read from narrow text: its code point, the bytes it took, and
// whether the code page defines it (else it is the default character).
struct NarrowCharacter {
    char32_t codePoint;
    std::size_t length;
    bool defined;
};

// A lead byte followed by a byte that may trail it is one character, a
// default one when the table has no such pair. A lead byte at the end of the
// text, or before a byte that cannot trail it, is a default character of its
// own, and that byte is read anew: a terminator or an ASCII character after a
// broken pair is never swallowed.
NarrowCharacter ReadDoubleByte(const CodePageTable& table, const BYTE* bytes, std::size_t count)
{
    const BYTE lead = bytes[0];
    if (lead < 0x80)
        return {lead, 1, true};
    const DoubleBytePage& page = *table.doubleByte;
    const LeadByteRow& row = page.leads[lead - 0x80];
    if (!row.isLead) {
        const WCHAR single = table.high[lead - 0x80];
        return single != 0 ? NarrowCharacter{single, 1, true} : NarrowCharacter{page.defaultChar, 1, false};
    }
    if (count < 2 || !IsTrailByte(page, bytes[1]))
        return {page.defaultChar, 1, false};
    const BYTE trail = bytes[1];
    const WCHAR pair = trail >= row.firstTrail && trail <= row.lastTrail
                           ? page.pairs[row.offset + (trail - row.firstTrail)]
                           : 0;
    return pair != 0 ? NarrowCharacter{pair, 2, true} : NarrowCharacter{page.defaultChar, 2, false};
}

// Reads the next character of text[0..count) (count > 0) in a code page that
// MultiByteToWideChar decodes.
NarrowCharacter ReadNarrow(UINT codePage, const CodePageTable* table, const char* text, std::size_t count)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text);
    if (codePage == CP_UTF8) {
        NarrowCharacter character{0, 0, true};
        character.length = DecodeUtf8(text, count, character.codePoint);
        // U+FFFD stands for a broken sequence unless the text spells it out.
        character.defined = character.codePoint != ReplacementCharacter ||
                            (character.length == 3 && bytes[0] == 0xEF && bytes[1] == 0xBF && bytes[2] == 0xBD);
        return character;
    }
    if (table == nullptr)
        return {Windows1252ToUnicode(bytes[0]), 1, true};
    if (table->doubleByte != nullptr)
        return ReadDoubleByte(*table, bytes, count);
    return {static_cast<char32_t>(bytes[0] < 0x80 ? bytes[0] : table->high[bytes[0] - 0x80]), 1, true};
}

int Fail(DWORD code)
{
    SetLastError(code);
    return 0;
}

}  // namespace

BOOL IsValidCodePage(UINT codePage)
{
    return codePage == CP_UTF8 || codePage == Windows1252 || FindTable(codePage) != nullptr;
}

// With MB_ERR_INVALID_CHARS, a sequence the code page does not define fails
// the call (ERROR_NO_UNICODE_TRANSLATION); without it, it is decoded as the
// code page's default character (U+FFFD for UTF-8). Every byte of a
// single-byte code page is defined.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR narrow, int narrowCount, LPWSTR wide, int wideCount)
{
    const CodePageTable* table = FindTable(codePage);
    if ((codePage != CP_ACP && !IsValidCodePage(codePage)) || narrow == nullptr ||
        narrowCount == 0 || narrowCount < -1 || wideCount < 0 || (wideCount > 0 && wide == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    std::size_t length = narrowCount == -1 ? std::strlen(narrow) + 1 : static_cast<std::size_t>(narrowCount);

    BoundedOutput<WCHAR> output(wide, wideCount);
    for (std::size_t index = 0; index < length;) {
        const NarrowCharacter character = ReadNarrow(codePage, table, narrow + index, length - index);
        if (!character.defined && (flags & MB_ERR_INVALID_CHARS) != 0)
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        index += character.length;
        WCHAR units[2];
        int count = EncodeUtf16(character.codePoint, units);
        if (!output.Write(units, count))
            break;
    }
    return output.Result();
}

// CP_UTF8 takes no default character, as on the platform.
int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideCount, LPSTR narrow, int narrowCount,
                        LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (!IsSupportedCodePage(codePage) || wide == nullptr || wideCount == 0 || wideCount < -1 || narrowCount < 0 ||
        (narrowCount > 0 && narrow == nullptr) ||
        (codePage == CP_UTF8 && (defaultChar != nullptr || usedDefaultChar != nullptr)))
        return Fail(ERROR_INVALID_PARAMETER);
    std::size_t length = static_cast<std::size_t>(wideCount);
    if (wideCount == -1) {
        length = 0;
        while (wide[length] != 0)
            ++length;
        ++length;
    }
    char fallback = defaultChar != nullptr ? defaultChar[0] : '?';
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = FALSE;

    BoundedOutput<char> output(narrow, narrowCount);
    for (std::size_t index = 0; index < length;) {
        char32_t codePoint;
        index += DecodeUtf16(wide + index, length - index, codePoint);
        char bytes[4];
        int count = 1;
        if (codePage == CP_UTF8) {
            count = EncodeUtf8(codePoint, bytes);
        } else {
            int byte = UnicodeToWindows1252(codePoint);
            if (byte < 0) {
                bytes[0] = fallback;
                if (usedDefaultChar != nullptr)
                    *usedDefaultChar = TRUE;
            } else {
                bytes[0] = static_cast<char>(byte);
            }
        }
        if (!output.Write(bytes, count))
            break;
    }
    return output.Result();
}
