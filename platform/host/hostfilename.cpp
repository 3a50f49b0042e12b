// Wide file paths to host file names: UTF-16 to UTF-8, with the escaped raw
// bytes of names that are not valid UTF-8 turned back into those bytes.

#include "host/hostfilename.h"
#include "text/unicode.h"

namespace {

constexpr char32_t FirstEscapedByte = 0xDC80;
constexpr char32_t LastEscapedByte = 0xDCFF;

}  // namespace

bool HostFileNameFromWide(LPCWSTR path, std::string& name)
{
    name.clear();
    if (!path)
        return false;
    std::size_t length = 0;
    while (path[length])
        ++length;
    for (std::size_t index = 0; index < length;) {
        char32_t unit = path[index];
        if (unit >= FirstEscapedByte && unit <= LastEscapedByte) {
            name.push_back(static_cast<char>(unit - 0xDC00));
            ++index;
            continue;
        }
        char32_t codePoint;
        std::size_t used = DecodeUtf16(path + index, length - index, codePoint);
        if (used == 1 && (IsHighSurrogate(unit) || IsLowSurrogate(unit)))
            return false;
        char bytes[4];
        name.append(bytes, static_cast<std::size_t>(EncodeUtf8(codePoint, bytes)));
        index += used;
    }
    return true;
}
