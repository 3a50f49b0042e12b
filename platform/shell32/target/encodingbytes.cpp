// The text inside items and LinkInfo structures: ANSI and UTF-16, written with their NUL.

#include "targetencoding.h"
#include "platform/kernel32.h"

namespace shell32 {

std::string ToAnsi(std::u16string_view text, bool* exact)
{
    std::string ansi;
    BOOL usedDefault = FALSE;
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

std::u16string FromAnsi(const char* text, SIZE_T count)
{
    std::u16string wide;
    if (count == 0)
        return wide;
    int narrowCount = static_cast<int>(count);
    int needed = MultiByteToWideChar(CP_ACP, 0, text, narrowCount, nullptr, 0);
    wide.resize(static_cast<SIZE_T>(needed > 0 ? needed : 0));
    if (needed > 0)
        MultiByteToWideChar(CP_ACP, 0, text, narrowCount, wide.data(), needed);
    return wide;
}

bool ReadAnsi(const BoundedBytes& bytes, SIZE_T offset, std::u16string& text, SIZE_T* next)
{
    BoundedBytes ansi;
    if (!bytes.Narrow(offset, ansi, next))
        return false;
    text = FromAnsi(reinterpret_cast<const char*>(ansi.data()), ansi.size());
    return true;
}

void AppendAnsi(Bytes& bytes, std::u16string_view text)
{
    std::string ansi = ToAnsi(text);
    bytes.insert(bytes.end(), ansi.begin(), ansi.end());
    bytes.push_back(0);
}

void AppendWide(Bytes& bytes, std::u16string_view text)
{
    for (char16_t unit : text)
        AppendU16(bytes, unit);
    AppendU16(bytes, 0);
}

}  // namespace shell32
