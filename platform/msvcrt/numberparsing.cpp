// wcstol and wcstoul over UTF-16 with the C rules, for the platform's 32-bit
// long: the values are 32-bit values, held in this system's long types.

#include <cerrno>
#include <cstdint>

#include "platform/msvcrt.h"
#include "text/digits.h"

namespace {

bool IsSpace(WCHAR unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

struct ParsedNumber {
    bool negative = false;
    bool overflow = false;      // the magnitude exceeds `limit`
    std::uint32_t magnitude = 0;
    const WCHAR* end = nullptr;  // the start when nothing was parsed
};

// White space, a sign, the base's prefix, then digits while they fit the base.
// The magnitude saturates at `limit`.
ParsedNumber ParseNumber(const WCHAR* text, int base, std::uint32_t limit)
{
    ParsedNumber number;
    number.end = text;
    if (text == nullptr || base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        return number;
    }
    const WCHAR* cursor = text;
    while (IsSpace(*cursor))
        ++cursor;
    if (*cursor == u'+' || *cursor == u'-')
        number.negative = *cursor++ == u'-';
    bool hexPrefix = cursor[0] == u'0' && (cursor[1] == u'x' || cursor[1] == u'X') && DigitValue(cursor[2]) < 16;
    if (base == 0)
        base = hexPrefix ? 16 : cursor[0] == u'0' ? 8 : 10;
    if (base == 16 && hexPrefix)
        cursor += 2;

    const WCHAR* digits = cursor;
    std::uint64_t value = 0;
    for (; DigitValue(*cursor) < base; ++cursor) {
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(*cursor));
        if (value > limit) {
            number.overflow = true;
            value = limit;
        }
    }
    if (cursor == digits)
        return number;  // no digits: nothing parsed, the end is the start
    number.magnitude = static_cast<std::uint32_t>(value);
    number.end = cursor;
    return number;
}

void StoreEnd(WCHAR** end, const WCHAR* at)
{
    if (end != nullptr)
        *end = const_cast<WCHAR*>(at);
}

}  // namespace

long wcstol(const WCHAR* text, WCHAR** end, int base)
{
    ParsedNumber number = ParseNumber(text, base, 0x80000000u);
    StoreEnd(end, number.end);
    if (number.negative) {
        if (number.overflow)
            errno = ERANGE;
        return -static_cast<long>(number.magnitude);
    }
    if (number.overflow || number.magnitude > 0x7FFFFFFFu) {
        errno = ERANGE;
        return 0x7FFFFFFFL;
    }
    return static_cast<long>(number.magnitude);
}

unsigned long wcstoul(const WCHAR* text, WCHAR** end, int base)
{
    ParsedNumber number = ParseNumber(text, base, 0xFFFFFFFFu);
    StoreEnd(end, number.end);
    if (number.overflow) {
        errno = ERANGE;
        return 0xFFFFFFFFUL;
    }
    // A negative number is the negation of its magnitude, in 32 bits.
    std::uint32_t value = number.negative ? 0u - number.magnitude : number.magnitude;
    return value;
}
