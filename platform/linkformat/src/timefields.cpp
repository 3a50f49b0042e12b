#include "linkformat/timefields.h"


namespace linkformat {

namespace {

constexpr ULONGLONG TicksPerSecond = 10'000'000;
constexpr ULONGLONG SecondsPerDay = 86'400;
// 1601-01-01 to 10000-01-01 in days: the first tick that has no ISO 8601 year.
constexpr ULONGLONG DaysTo10000 = 3'067'671;  // 21 cycles of 400 years, less the leap year 10000

// The civil date of a day count from 1601-01-01 (a Gregorian 400-year cycle start).
void CivilDate(ULONGLONG days, unsigned& year, unsigned& month, unsigned& day)
{
    constexpr ULONGLONG DaysPer400Years = 146'097;
    year = 1601 + static_cast<unsigned>(days / DaysPer400Years) * 400;
    days %= DaysPer400Years;
    auto leap = [](unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
    for (;;) {
        const unsigned length = leap(year) ? 366 : 365;
        if (days < length)
            break;
        days -= length;
        ++year;
    }
    static constexpr unsigned MonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (month = 1;; ++month) {
        const unsigned length = MonthDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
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

std::optional<std::string> FileTimeUtcText(ULONGLONG ticks)
{
    const ULONGLONG seconds = ticks / TicksPerSecond;
    const ULONGLONG days = seconds / SecondsPerDay;
    if (ticks == 0 || days >= DaysTo10000)
        return std::nullopt;
    unsigned year, month, day;
    CivilDate(days, year, month, day);
    const unsigned inDay = static_cast<unsigned>(seconds % SecondsPerDay);
    char text[28];
    char* end = PutDateTime(text, year, month, day, inDay / 3600, inDay / 60 % 60, inDay % 60);
    *end++ = '.';
    end = PutDigits(end, static_cast<unsigned>(ticks % TicksPerSecond), 7);
    *end++ = 'Z';
    return std::string(text, end);
}

std::optional<std::string> DosDateTimeText(WORD date, WORD time)
{
    const unsigned day = date & 0x1F, month = date >> 5 & 0xF, year = 1980 + (date >> 9);
    const unsigned seconds = (time & 0x1F) * 2, minutes = time >> 5 & 0x3F, hours = time >> 11;
    static constexpr unsigned MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if ((date == 0 && time == 0) || month < 1 || month > 12 || day < 1 || day > MonthDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    char text[19];
    return std::string(text, PutDateTime(text, year, month, day, hours, minutes, seconds));
}

}  // namespace linkformat
