// 8.3 names for long names, made without a disk to ask.

#include <algorithm>

#include "linktarget.h"
#include "targetencoding.h"

namespace shell32 {

namespace {

constexpr SIZE_T MaxBaseLength = 8;
constexpr SIZE_T MaxExtensionLength = 3;
constexpr SIZE_T GeneratedBaseLength = 6;  // room for "~1" in the 8 characters

// Spaces and the characters that 8.3 names cannot hold, beside those that no
// name can hold.
bool IsBarredFromShortNames(char16_t character)
{
    return character == u' ' || IsBarredFromNames(character) ||
           std::u16string_view(u"+,;=[]").find(character) != std::u16string_view::npos;
}

bool IsValidShortNamePart(std::u16string_view part, SIZE_T maxLength)
{
    if (part.empty() || part.size() > maxLength)
        return false;
    for (char16_t character : part)
        if (IsBarredFromShortNames(character))
            return false;
    return true;
}

bool IsValidShortName(std::u16string_view name)
{
    SIZE_T dot = name.find(u'.');
    std::u16string_view base = name.substr(0, dot);
    if (!IsValidShortNamePart(base, MaxBaseLength))
        return false;
    if (dot != std::u16string_view::npos) {
        std::u16string_view extension = name.substr(dot + 1);
        if (extension.find(u'.') != std::u16string_view::npos ||
            !IsValidShortNamePart(extension, MaxExtensionLength))
            return false;
    }
    bool representable;
    ToAnsi(name, &representable);
    return representable;
}

// The first `count` characters of `part` that a generated 8.3 name may hold
// (ASCII but for the dot and the barred ones), upper-cased.
std::u16string ShortNameCharacters(std::u16string_view part, SIZE_T count)
{
    std::u16string kept;
    for (char16_t character : part) {
        if (kept.size() == count)
            break;
        if (character >= 0x7F || character == u'.' || IsBarredFromShortNames(character))
            continue;
        kept.push_back(character >= u'a' && character <= u'z' ? static_cast<char16_t>(character - u'a' + u'A')
                                                               : character);
    }
    return kept;
}

}  // namespace

std::u16string ShortName(std::u16string_view longName)
{
    if (IsValidShortName(longName))
        return std::u16string(longName);
    std::u16string_view name = longName.substr(std::min(longName.find_first_not_of(u'.'), longName.size()));
    SIZE_T lastDot = name.rfind(u'.');
    std::u16string shortName = ShortNameCharacters(name.substr(0, lastDot), GeneratedBaseLength) + u"~1";
    if (lastDot != std::u16string_view::npos) {
        std::u16string extension = ShortNameCharacters(name.substr(lastDot + 1), MaxExtensionLength);
        if (!extension.empty())
            shortName += u"." + extension;
    }
    return shortName;
}

}  // namespace shell32
