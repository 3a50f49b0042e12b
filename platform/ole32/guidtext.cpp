// StringFromGUID2: a GUID as braced, upper-case hexadecimal text.

#include "platform/ole32.h"
#include "text/digits.h"

namespace {

constexpr int GuidTextCapacity = 39;  // 38 characters and the terminator

// Writes exactly `digits` digits, highest first, so leading zeros stay: 0x2E with 4 digits goes
// through shifts 12, 8, 4 and 0 and gives 002E.
WCHAR* PutHex(WCHAR* out, unsigned long long value, int digits)
{
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        *out++ = static_cast<WCHAR>(UpperHexDigits[(value >> shift) & 0xF]);
    return out;
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int capacity)
{
    // A buffer that is too small is left untouched, without even a terminator.
    if (buffer == nullptr || capacity < GuidTextCapacity)
        return 0;
    WCHAR* out = buffer;
    *out++ = u'{';
    out = PutHex(out, guid.Data1, 8);
    *out++ = u'-';
    out = PutHex(out, guid.Data2, 4);
    *out++ = u'-';
    out = PutHex(out, guid.Data3, 4);
    *out++ = u'-';
    // The dash before the third byte splits Data4 into groups of 4 and 12 digits.
    for (int index = 0; index < 8; ++index) {
        if (index == 2)
            *out++ = u'-';
        out = PutHex(out, guid.Data4[index], 2);
    }
    *out++ = u'}';
    *out = 0;
    return GuidTextCapacity;
}
