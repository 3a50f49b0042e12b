// The text inside items and LinkInfo structures: ANSI and UTF-16, written with their NUL.

#include "targetencoding.h"
#include "platform/kernel32.h"

namespace shell32 {

std::string ToAnsi(std::u16string_view text, bool* exact)
{
    std::string ansi;
    BOOL usedDefault = FALSE;
    // WideCharToMultiByte rejects a length of zero, so empty text skips it and counts as exact.
    // The first call only measures; the second converts and reports whether "?" replaced a
    // character. With an explicit length no NUL is written, so AppendAnsi adds its own.
    if (!text.empty()) {
        int count = static_cast<int>(text.size());
        int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), count, nullptr, 0, "?", nullptr);
        ansi.resize(static_cast<SIZE_T>(needed > 0 ? needed : 0));
        if (needed > 0)
            WideCharToMultiByte(CP_ACP, 0, text.data(), count, ansi.data(), needed, "?", &usedDefault);
    }
    if (exact != nullptr)
        *exact = !usedDefault;
    return ansi;
}

void AppendAnsi(Bytes& bytes, std::u16string_view text)
{
    std::string ansi = ToAnsi(text);
    bytes.insert(bytes.end(), ansi.begin(), ansi.end());
    bytes.push_back(0);
}

void AppendWide(Bytes& bytes, std::u16string_view text)
{
    // Each UTF-16 unit is written as it stands, surrogates included: "ab" takes 6 bytes with its
    // NUL.
    for (char16_t unit : text)
        AppendU16(bytes, unit);
    AppendU16(bytes, 0);
}

}  // namespace shell32
