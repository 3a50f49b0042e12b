// Code page conversions: CP_ACP (Windows-1252) and CP_UTF8, with the
// platform's counting rules. A count of -1 takes the text up to and with its
// terminator; an output count of 0 asks for the size needed; an output that
// is too small receives what fits, and the call fails with
// ERROR_INSUFFICIENT_BUFFER.

#include <climits>
#include <cstring>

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

int Fail(DWORD code)
{
    SetLastError(code);
    return 0;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR narrow, int narrowCount, LPWSTR wide, int wideCount)
{
    if (!IsSupportedCodePage(codePage) || narrow == nullptr || narrowCount == 0 || narrowCount < -1 ||
        wideCount < 0 || (wideCount > 0 && wide == nullptr))
        return Fail(ERROR_INVALID_PARAMETER);
    std::size_t length = narrowCount == -1 ? std::strlen(narrow) + 1 : static_cast<std::size_t>(narrowCount);

    BoundedOutput<WCHAR> output(wide, wideCount);
    for (std::size_t index = 0; index < length;) {
        char32_t codePoint;
        if (codePage == CP_UTF8) {
            index += DecodeUtf8(narrow + index, length - index, codePoint);
        } else {
            codePoint = Windows1252ToUnicode(static_cast<BYTE>(narrow[index]));
            ++index;
        }
        WCHAR units[2];
        int count = EncodeUtf16(codePoint, units);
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
