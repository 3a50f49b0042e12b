// Windows path text: which kind of path it is, and its parts.

#include <cctype>

#include "targetencoding.h"
#include "platform/results.h"
#include "text/digits.h"

namespace shell32 {

namespace {

constexpr SIZE_T MaxComponentLength = 255;  // the longest name a Windows file system holds

// Reads `digits` hexadecimal digits from the front of `text` and drops them.
bool TakeHex(std::u16string_view& text, int digits, unsigned long long& value)
{
    // The length is checked before the loop, so the indexing below stays inside the text.
    if (text.size() < static_cast<SIZE_T>(digits))
        return false;
    value = 0;
    for (int index = 0; index < digits; ++index) {
        int digit = DigitValue(text[index]);
        // A failure here leaves the text whole but the value half built, so the value counts only
        // when the result is true.
        if (digit >= 16)
            return false;
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = value << 4 | static_cast<unsigned>(digit);
    }
    text.remove_prefix(digits);
    return true;
}

bool TakeCharacter(std::u16string_view& text, char16_t expected)
{
    if (text.empty() || text.front() != expected)
        return false;
    text.remove_prefix(1);
    return true;
}

// A name that Windows file systems can hold.
bool IsValidName(std::u16string_view name)
{
    // Refusing the empty name is what rejects doubled backslashes, since the splitter turns them
    // into an empty part. The length counts UTF-16 units, so a surrogate pair takes two of the
    // 255.
    if (name.empty() || name.size() > MaxComponentLength || name == u"." || name == u"..")
        return false;
    for (char16_t character : name)
        if (IsBarredFromNames(character))
            return false;
    return true;
}

// Splits text at backslashes. A trailing backslash ends the text without
// adding an empty part and tells that the last part is a directory.
std::vector<std::u16string> SplitAtBackslashes(std::u16string_view text, bool& trailingBackslash)
{
    std::vector<std::u16string> parts;
    trailingBackslash = false;
    // Without this, "C:\" would yield one empty component and be refused as a bad name.
    if (text.empty())
        return parts;
    SIZE_T start = 0;
    for (;;) {
        SIZE_T end = text.find(u'\\', start);
        parts.emplace_back(text.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
        // Stops before an empty last part is added: "a\b\" gives "a" and "b" with the flag set,
        // while "a\\b" still gives an empty middle part.
        if (start == text.size()) {
            trailingBackslash = true;
            break;
        }
    }
    return parts;
}

bool AllValidNames(const std::vector<std::u16string>& names)
{
    for (const std::u16string& name : names)
        if (!IsValidName(name))
            return false;
    return true;
}

HRESULT ParseNamespacePath(std::u16string_view path, WindowsPath& parsed)
{
    bool trailingBackslash;
    std::vector<std::u16string> parts = SplitAtBackslashes(path, trailingBackslash);
    if (trailingBackslash)
        return E_INVALIDARG;
    parsed.kind = PathKind::Namespace;
    for (const std::u16string& part : parts) {
        GUID guid;
        // Every part needs its own "::", not just the first. The size test comes first so that
        // both characters exist when they are read.
        if (part.size() < 2 || part[0] != u':' || part[1] != u':' ||
            !ParseBracedGuid(std::u16string_view(part).substr(2), guid))
            return E_INVALIDARG;
        parsed.guids.push_back(guid);
    }
    return S_OK;
}

HRESULT ParseUncPath(std::u16string_view path, WindowsPath& parsed)
{
    std::vector<std::u16string> parts = SplitAtBackslashes(path.substr(2), parsed.lastIsDirectory);
    // Server and share must both be there and follow the same rules as file names, so "\\server"
    // alone and "\\?\C:\dir" are refused.
    if (parts.size() < 2 || !AllValidNames(parts))
        return E_INVALIDARG;
    parsed.kind = PathKind::Unc;
    // For "\\server\share\dir\" the server becomes "\\server", the share "\\server\share", and
    // only "dir" is left as a component.
    parsed.server = u"\\\\" + parts[0];
    parsed.share = parsed.server + u"\\" + parts[1];
    parsed.components.assign(parts.begin() + 2, parts.end());
    return S_OK;
}

HRESULT ParseDrivePath(std::u16string_view path, WindowsPath& parsed)
{
    // The caller has checked for at least three characters, so the cut is in range. A bare "C:\"
    // leaves no components and the directory flag false.
    parsed.components = SplitAtBackslashes(path.substr(3), parsed.lastIsDirectory);
    if (!AllValidNames(parsed.components))
        return E_INVALIDARG;
    parsed.kind = PathKind::Drive;
    // The caller let only ASCII letters through, which keeps the argument within the range that
    // toupper accepts.
    parsed.driveLetter = static_cast<WCHAR>(std::toupper(path[0]));
    return S_OK;
}

bool IsAsciiLetter(char16_t character)
{
    return (character >= u'A' && character <= u'Z') || (character >= u'a' && character <= u'z');
}

}  // namespace

bool IsBarredFromNames(char16_t character)
{
    return character < 0x20 || std::u16string_view(u"<>:\"/\\|?*").find(character) != std::u16string_view::npos;
}

bool ParseBracedGuid(std::u16string_view text, GUID& guid)
{
    unsigned long long data1, data2, data3, part;
    if (!TakeCharacter(text, u'{') || !TakeHex(text, 8, data1) || !TakeCharacter(text, u'-') ||
        !TakeHex(text, 4, data2) || !TakeCharacter(text, u'-') || !TakeHex(text, 4, data3) ||
        !TakeCharacter(text, u'-'))
        return false;
    // Eight and four hexadecimal digits fit 32 and 16 bits, so the casts lose nothing.
    GUID result{static_cast<DWORD>(data1), static_cast<WORD>(data2), static_cast<WORD>(data3), {}};
    for (int index = 0; index < 8; ++index) {
        // The fourth group fills the first two bytes of Data4 and the last group the other six, in
        // text order; the dash falls between them.
        if (index == 2 && !TakeCharacter(text, u'-'))
            return false;
        if (!TakeHex(text, 2, part))
            return false;
        result.Data4[index] = static_cast<BYTE>(part);
    }
    if (!TakeCharacter(text, u'}') || !text.empty())
        return false;
    // The caller's GUID is written only once the whole text has matched, closing brace included.
    guid = result;
    return true;
}

HRESULT ParseWindowsPath(std::u16string_view path, WindowsPath& parsed)
{
    // Clears what an earlier parse left. A failed parse may still leave some fields filled, so
    // they count only on S_OK.
    parsed = WindowsPath();
    if (path.starts_with(u"::"))
        return ParseNamespacePath(path, parsed);
    if (path.starts_with(u"\\\\"))
        return ParseUncPath(path, parsed);
    if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == u':' && path[2] == u'\\')
        return ParseDrivePath(path, parsed);
    return E_INVALIDARG;
}

}  // namespace shell32
