#include "linkformat/timefields.h"

#include <algorithm>

namespace linkformat {

namespace {

constexpr ULONGLONG TicksPerSecond = 10'000'000;
constexpr ULONGLONG SecondsPerDay = 86'400;
// 1601-01-01 to 10000-01-01 in days: the first tick that has no ISO 8601 year.
constexpr ULONGLONG DaysTo10000 = 3'067'671;  // 21 cycles of 400 years, less the leap year 10000

// The civil date of a day count from 1601-01-01, the start of a Gregorian
// 400-year cycle: its centuries have 36,524 days but the last (36,525), their
// four-year spans 1,461 but a century's last (1,460), and those years 365 days
// but the last (366).
void CivilDate(ULONGLONG days, unsigned& year, unsigned& month, unsigned& day)
{
    constexpr ULONGLONG DaysPer400Years = 146'097, DaysPer100Years = 36'524, DaysPer4Years = 1'461,
                        DaysPerYear = 365;
    const ULONGLONG cycles = days / DaysPer400Years;
    days %= DaysPer400Years;
    const ULONGLONG centuries = std::min<ULONGLONG>(days / DaysPer100Years, 3);
    days -= centuries * DaysPer100Years;
    const ULONGLONG spans = days / DaysPer4Years;
    days -= spans * DaysPer4Years;
    const ULONGLONG years = std::min<ULONGLONG>(days / DaysPerYear, 3);
    days -= years * DaysPerYear;
    year = 1601 + static_cast<unsigned>(cycles * 400 + centuries * 100 + spans * 4 + years);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static constexpr unsigned MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (month = 1;; ++month) {
        const unsigned length = MonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
        if (days < length)
            break;
        days -= length;
    }
    day = static_cast<unsigned>(days) + 1;
}

// `value` as `width` decimal digits (value < 10^width) at `out`; the place after them.
char* PutDigits(char* out, unsigned value, int width)
{
    for (int place = width - 1; place >= 0; --place) {
        out[place] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

// "YYYY-MM-DDThh:mm:ss" at `out`; the place after it.
char* PutDateTime(char* out, unsigned year, unsigned month, unsigned day, unsigned hours, unsigned minutes,
                  unsigned seconds)
{
    out = PutDigits(out, year, 4);
    *out++ = '-';
    out = PutDigits(out, month, 2);
    *out++ = '-';
    out = PutDigits(out, day, 2);
    *out++ = 'T';
    out = PutDigits(out, hours, 2);
    *out++ = ':';
    out = PutDigits(out, minutes, 2);
    *out++ = ':';
    return PutDigits(out, seconds, 2);
}

}  // namespace

std::optional<TimeText> FileTimeUtcText(ULONGLONG ticks)
{
    const ULONGLONG seconds = ticks / TicksPerSecond;
    const ULONGLONG days = seconds / SecondsPerDay;
    if (ticks == 0 || days >= DaysTo10000)
        return std::nullopt;
    unsigned year, month, day;
    CivilDate(days, year, month, day);
    const unsigned inDay = static_cast<unsigned>(seconds % SecondsPerDay);
    TimeText text;
    char* end = PutDateTime(text.characters, year, month, day, inDay / 3600, inDay / 60 % 60, inDay % 60);
    *end++ = '.';
    end = PutDigits(end, static_cast<unsigned>(ticks % TicksPerSecond), 7);
    *end++ = 'Z';
    text.size = static_cast<std::size_t>(end - text.characters);
    return text;
}

std::optional<TimeText> DosDateTimeText(WORD date, WORD time)
{
    const unsigned day = date & 0x1F, month = date >> 5 & 0xF, year = 1980 + (date >> 9);
    const unsigned seconds = (time & 0x1F) * 2, minutes = time >> 5 & 0x3F, hours = time >> 11;
    static constexpr unsigned MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if ((date == 0 && time == 0) || month < 1 || month > 12 || day < 1 || day > MonthDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    TimeText text;
    text.size = static_cast<std::size_t>(PutDateTime(text.characters, year, month, day, hours, minutes, seconds) -
                                         text.characters);
    return text;
}

}  // namespace linkformat
