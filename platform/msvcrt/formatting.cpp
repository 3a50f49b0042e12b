// A wide format with the Microsoft runtime's rules: %s and %c take wide text
// unless h says narrow (%S and %C the other way round), narrow text is
// Windows-1252, a plain or l-sized integer is 32 bits, and the alternate hex
// form gives no prefix to zero.

#include "formatting.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "text/digits.h"
#include "text/windows1252.h"

namespace {

// Default is 32 bits: plain, l (the platform's long) and I32.
enum class Size { Default, Char, Short, Int64, PointerSized };

// What one directive asks for. Convert and ReadSize fill it completely before the value's argument
// is read, since the size decides which type to read.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    // Not negative once Convert has stored it: a negative '*' width becomes `left` and its
    // magnitude.
    int width = 0;
    int precision = -1;  // -1 when none was given
    Size size = Size::Default;
    bool wideSized = false;    // l or w: wide text
    bool narrowSized = false;  // h: narrow text
};

// One pass over one format: the counters are not reset, so each text needs a new object. Output
// goes through EmitUnits into `held_`, and Pass moves it to the sink. Once `stopped_` is set,
// nothing more reaches the sink and Run gives -1.
class Formatter {
public:
    // The list is held by pointer, so that each va_arg in any method moves the same list on.
    Formatter(WideSink& sink, va_list* args) : sink_(sink), args_(args) {}

    int Run(const WCHAR* format)
    {
        const WCHAR* cursor = format;
        while (*cursor != 0 && !stopped_) {
            if (*cursor != u'%') {
                const WCHAR* literal = cursor;
                while (*cursor != 0 && *cursor != u'%')
                    ++cursor;
                Emit(literal, static_cast<std::size_t>(cursor - literal));
                continue;
            }
            cursor = Convert(cursor);
        }
        // The sink can still refuse this last part, so it has to come before `stopped_` is tested
        // for the result.
        Pass();
        return stopped_ ? -1 : count_;
    }

private:
    // Takes `count` units, which fill(to, from, part) writes from unit `from`
    // on, `part` of them; as many as the count of units produced (an int)
    // still holds: formatting stops at the rest. They gather in `held_`, so
    // that the sink takes a line or more at a time.
    template <class Fill>
    void EmitUnits(std::size_t count, Fill fill)
    {
        for (std::size_t done = 0; done < count && !stopped_;) {
            // Room is made first, so that a `part` of zero below can only mean that `count_` has
            // reached INT_MAX.
            if (heldCount_ == std::size(held_))
                Pass();
            // With 500 units held, 600 spaces go in as 12, 512 and 76, with a Pass before the
            // second and the third part.
            std::size_t part = std::min({count - done, std::size(held_) - heldCount_,
                                         static_cast<std::size_t>(INT_MAX - count_)});
            if (part == 0) {
                stopped_ = true;
                break;
            }
            fill(held_ + heldCount_, done, part);
            heldCount_ += part;
            count_ += static_cast<int>(part);
            done += part;
        }
    }
    void Emit(const WCHAR* units, std::size_t count)
    {
        EmitUnits(count, [units](WCHAR* to, std::size_t from, std::size_t part) {
            std::copy_n(units + from, part, to);
        });
    }
    void Emit(WCHAR unit) { Emit(&unit, 1); }
    void Repeat(WCHAR unit, long long times)
    {
        // Tested before the cast, which would turn a negative count into a huge one.
        if (times > 0) {
            EmitUnits(static_cast<std::size_t>(times),
                      [unit](WCHAR* to, std::size_t, std::size_t part) { std::fill_n(to, part, unit); });
        }
    }
    // Narrow text, decoded from Windows-1252.
    void EmitNarrow(const char* text, std::size_t count)
    {
        EmitUnits(count, [text](WCHAR* to, std::size_t from, std::size_t part) {
            // One byte gives one unit, so counts and padding hold for both widths. The cast to
            // BYTE keeps bytes from 0x80 up from turning negative where char is signed.
            for (std::size_t index = 0; index < part; ++index)
                to[index] = Windows1252ToUnicode(static_cast<BYTE>(text[from + index]));
        });
    }
    // Hands what is held to the sink.
    void Pass()
    {
        // After a stop the held units are dropped, not passed on.
        if (heldCount_ != 0 && !stopped_ && !sink_.Put(held_, heldCount_))
            stopped_ = true;
        heldCount_ = 0;
    }

    // A width or a precision: digits (saturating) or '*' from the arguments.
    int ReadCount(const WCHAR*& cursor)
    {
        // The argument may be negative, which Convert interprets. Arguments are taken in the order
        // width, precision, value.
        if (*cursor == u'*') {
            ++cursor;
            return va_arg(*args_, int);
        }
        // Stays 0 without digits, so "%.f" has precision 0, not none. Above 214748363 another
        // digit might not fit an int, so the value becomes INT_MAX and stays there, while the
        // remaining digits are still skipped.
        int value = 0;
        for (; DigitValue(*cursor) < 10; ++cursor)
            value = value > (INT_MAX - 9) / 10 ? INT_MAX : value * 10 + DigitValue(*cursor);
        return value;
    }

    // Handles the directive at `start` (a '%'); returns where the text goes on.
    const WCHAR* Convert(const WCHAR* start)
    {
        const WCHAR* cursor = start + 1;
        Directive directive;
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%08x" is the zero
        // flag and width 8.
        for (;; ++cursor) {
            if (*cursor == u'-')
                directive.left = true;
            else if (*cursor == u'+')
                directive.plus = true;
            else if (*cursor == u' ')
                directive.space = true;
            else if (*cursor == u'#')
                directive.alternate = true;
            else if (*cursor == u'0')
                directive.zero = true;
            else
                break;
        }
        int width = ReadCount(cursor);
        if (width < 0) {
            directive.left = true;
            // INT_MIN has no positive counterpart in an int, so negating it would overflow.
            width = width == INT_MIN ? INT_MAX : -width;
        }
        directive.width = width;
        if (*cursor == u'.') {
            ++cursor;
            int precision = ReadCount(cursor);
            // A negative precision from '*' counts as none given.
            directive.precision = precision < 0 ? -1 : precision;
        }
        ReadSize(cursor, directive);

        WCHAR conversion = *cursor;
        switch (conversion) {
        // Flags, width and precision have no effect here: "%5%" gives a single '%'.
        case u'%':
            Emit(u'%');
            break;
        case u'd':
        case u'i':
            FormatSigned(directive);
            break;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            FormatUnsigned(directive, conversion);
            break;
        case u'p':
            FormatPointer(directive);
            break;
        case u's':
            FormatString(directive, directive.narrowSized);
            break;
        case u'S':
            FormatString(directive, !directive.wideSized);
            break;
        case u'c':
            FormatCharacter(directive, directive.narrowSized);
            break;
        case u'C':
            FormatCharacter(directive, !directive.wideSized);
            break;
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            FormatFloating(directive, conversion);
            break;
        default:
            // Not a conversion (or the format ends inside the directive): the
            // text stands as written and takes no argument.
            Emit(start, static_cast<std::size_t>(cursor - start));
            // The unit at the cursor is not consumed: Run takes it as ordinary text, or ends there
            // if it is the terminator. The cursor is at least one past the '%', so the loop in Run
            // moves on.
            return cursor;
        }
        return cursor + 1;
    }

    // Moves the cursor past a size prefix to the conversion; without a prefix both cursor and
    // directive stay as they are.
    static void ReadSize(const WCHAR*& cursor, Directive& directive)
    {
        switch (*cursor) {
        case u'h':
            ++cursor;
            directive.narrowSized = true;
            // For integers h means 16 bits, for text it means narrow; both are recorded because
            // the conversion is not known yet.
            directive.size = Size::Short;
            if (*cursor == u'h') {
                ++cursor;
                directive.size = Size::Char;
            }
            break;
        case u'l':
            ++cursor;
            // A single l marks text as wide but leaves the integer size at 32 bits; only ll
            // changes it.
            directive.wideSized = true;
            if (*cursor == u'l') {
                ++cursor;
                directive.size = Size::Int64;
            }
            break;
        case u'w':
            ++cursor;
            directive.wideSized = true;
            break;
        case u'L':
        case u'j':
            ++cursor;
            // FormatFloating takes this same size as the sign of a long double.
            directive.size = Size::Int64;
            break;
        case u'z':
        case u't':
            ++cursor;
            directive.size = Size::PointerSized;
            break;
        case u'I':
            ++cursor;
            if (cursor[0] == u'6' && cursor[1] == u'4') {
                cursor += 2;
                directive.size = Size::Int64;
            } else if (cursor[0] == u'3' && cursor[1] == u'2') {
                cursor += 2;
            } else {
                // A plain I, as in "%Iu", has the size of a pointer.
                directive.size = Size::PointerSized;
            }
            break;
        default:
            break;
        }
    }

    // Takes exactly one argument. Types smaller than int arrive promoted to int, so they are read
    // as int and then cut: 255 with hh gives -1.
    long long ReadSigned(Size size)
    {
        switch (size) {
        case Size::Char:
            return static_cast<signed char>(va_arg(*args_, int));
        case Size::Short:
            return static_cast<short>(va_arg(*args_, int));
        case Size::Int64:
            return va_arg(*args_, long long);
        case Size::PointerSized:
            return va_arg(*args_, std::ptrdiff_t);
        default:
            // Also for l: the argument must be a 32-bit int, not this system's long, which may be
            // wider.
            return va_arg(*args_, int);
        }
    }
    // As ReadSigned, but widened with zeros: -1 with h gives 0xFFFF.
    unsigned long long ReadUnsigned(Size size)
    {
        switch (size) {
        case Size::Char:
            return static_cast<unsigned char>(va_arg(*args_, unsigned int));
        case Size::Short:
            return static_cast<unsigned short>(va_arg(*args_, unsigned int));
        case Size::Int64:
            return va_arg(*args_, unsigned long long);
        case Size::PointerSized:
            return va_arg(*args_, std::size_t);
        default:
            return va_arg(*args_, unsigned int);
        }
    }

    void FormatSigned(const Directive& directive)
    {
        long long value = ReadSigned(directive.size);
        // Negated as unsigned, because the magnitude of the lowest long long does not fit a long
        // long.
        unsigned long long magnitude =
            value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        // A minus goes before the plus flag, and plus before space.
        const char* sign = value < 0 ? "-" : directive.plus ? "+" : directive.space ? " " : "";
        FormatInteger(directive, magnitude, 10, false, sign);
    }

    void FormatUnsigned(const Directive& directive, WCHAR conversion)
    {
        unsigned long long value = ReadUnsigned(directive.size);
        if (conversion == u'u') {
            FormatInteger(directive, value, 10, false, "");
        } else if (conversion == u'o') {
            FormatInteger(directive, value, 8, false, "");
        } else {
            bool upper = conversion == u'X';
            // Only hex has its alternate form as a prefix; the octal zero is added in
            // FormatInteger, where it depends on the digits.
            const char* prefix = directive.alternate && value != 0 ? (upper ? "0X" : "0x") : "";
            FormatInteger(directive, value, 16, upper, prefix);
        }
    }

    // A pointer: all its hexadecimal digits, upper case, without a prefix.
    void FormatPointer(Directive directive)
    {
        auto value = reinterpret_cast<std::uintptr_t>(va_arg(*args_, void*));
        // Replaces any precision given, and so also switches off the zero flag. With 8-byte
        // pointers 0x1AB becomes 00000000000001AB, and null sixteen zeros.
        directive.precision = static_cast<int>(2 * sizeof(void*));
        FormatInteger(directive, value, 16, true, "");
    }

    // The digits of `value` in `Base` (a constant, so that no division is a
    // real one), written backwards before `end`; gives how many.
    template <unsigned Base>
    static int PutDigits(unsigned long long value, const char* set, WCHAR* end)
    {
        // 26 in base 16 puts A at end - 1 and 1 at end - 2, and gives 2. Zero gives no digits at
        // all; FormatInteger adds its '0'.
        int length = 0;
        for (unsigned long long rest = value; rest != 0; rest /= Base)
            *(end - 1 - length++) = static_cast<WCHAR>(set[rest % Base]);
        return length;
    }

    // Digits padded with zeros to the precision, after the sign or prefix,
    // then padded to the width.
    void FormatInteger(const Directive& directive, unsigned long long value, unsigned base, bool upper,
                       const char* prefix)
    {
        // The digits from the last, at the end of `digits`.
        WCHAR digits[24];
        const char* set = upper ? UpperHexDigits : LowerHexDigits;
        // The longest case, 64 bits in octal, takes 22 digits of the 24 places.
        int length = base == 16 ? PutDigits<16>(value, set, std::end(digits))
                     : base == 8 ? PutDigits<8>(value, set, std::end(digits))
                                 : PutDigits<10>(value, set, std::end(digits));
        // Zero with an explicit precision of 0 has no digits: "%.0d" prints nothing but its sign
        // and padding.
        if (value == 0 && directive.precision != 0)
            digits[std::size(digits) - 1 - length++] = u'0';

        // In long long, since a precision or width near INT_MAX plus a prefix would overflow an
        // int.
        long long zeros = directive.precision > length ? directive.precision - length : 0;
        // The alternate octal form starts with a zero digit.
        const bool startsWithZero = length != 0 && digits[std::size(digits) - length] == u'0';
        // 8 becomes 010, while 0 stays a single 0. With "%#.0o" zero has no digit yet and gets its
        // 0 here.
        if (base == 8 && directive.alternate && zeros == 0 && !startsWithZero)
            zeros = 1;
        long long prefixLength = static_cast<long long>(std::char_traits<char>::length(prefix));
        long long total = prefixLength + zeros + length;
        // The zero flag gives way to left alignment and to any precision. "%+06d" of 42 has a
        // total of 3, so three zeros are added: +00042. "%+06.3d" gives two spaces and +042
        // instead.
        if (directive.zero && !directive.left && directive.precision < 0 && directive.width > total) {
            zeros += directive.width - total;
            total = directive.width;
        }
        long long padding = directive.width > total ? directive.width - total : 0;

        if (!directive.left)
            Repeat(u' ', padding);
        // The sign or prefix stands after the spaces but before the zeros, or 0x would end up
        // inside the number.
        EmitNarrow(prefix, static_cast<std::size_t>(prefixLength));
        Repeat(u'0', zeros);
        Emit(digits + std::size(digits) - length, static_cast<std::size_t>(length));
        if (directive.left)
            Repeat(u' ', padding);
    }

    // Text of `length` characters from `text`, padded to the width.
    template <typename Character>
    void EmitPadded(const Directive& directive, const Character* text, long long length)
    {
        // The width is a minimum and cuts nothing. The zero flag is not looked at, so text is
        // padded with spaces.
        long long padding = directive.width > length ? directive.width - length : 0;
        if (!directive.left)
            Repeat(u' ', padding);
        EmitText(text, static_cast<std::size_t>(length));
        if (directive.left)
            Repeat(u' ', padding);
    }
    // The two overloads let EmitPadded serve both kinds of text: narrow text is decoded, wide text
    // is copied.
    void EmitText(const char* text, std::size_t length) { EmitNarrow(text, length); }
    void EmitText(const WCHAR* text, std::size_t length) { Emit(text, length); }

    // The precision counts characters of the stored width and never reads past
    // a terminator.
    template <typename Character>
    static long long BoundedLength(const Character* text, int precision)
    {
        long long length = 0;
        // The precision is tested before the character is read, so text of at least that many
        // characters needs no terminator. Without a precision it does.
        while ((precision < 0 || length < precision) && text[length] != 0)
            ++length;
        return length;
    }

    void FormatString(const Directive& directive, bool narrow)
    {
        if (narrow) {
            const char* text = va_arg(*args_, const char*);
            // The replacement obeys precision and width like other text: "%.3s" gives "(nu".
            if (text == nullptr)
                text = "(null)";
            EmitPadded(directive, text, BoundedLength(text, directive.precision));
        } else {
            const WCHAR* text = va_arg(*args_, const WCHAR*);
            if (text == nullptr)
                text = u"(null)";
            EmitPadded(directive, text, BoundedLength(text, directive.precision));
        }
    }

    void FormatCharacter(const Directive& directive, bool narrow)
    {
        // A character arrives promoted to int, whichever its width. Its length is fixed at 1, so a
        // zero character is put out too, and the precision has no effect.
        int value = va_arg(*args_, int);
        if (narrow) {
            char byte = static_cast<char>(value);
            EmitPadded(directive, &byte, 1);
        } else {
            WCHAR unit = static_cast<WCHAR>(value);
            EmitPadded(directive, &unit, 1);
        }
    }

    // Floating point through the C library, which follows the same rules for
    // these conversions.
    void FormatFloating(const Directive& directive, WCHAR conversion)
    {
        // Rebuilds the directive as a narrow format: "%-8.2f" becomes "%-*.*f", with 8 and 2
        // passed as arguments. A precision of -1 counts as none in the C library, which then uses
        // its default.
        std::string narrowFormat = "%";
        if (directive.left)
            narrowFormat += '-';
        if (directive.plus)
            narrowFormat += '+';
        if (directive.space)
            narrowFormat += ' ';
        if (directive.alternate)
            narrowFormat += '#';
        if (directive.zero)
            narrowFormat += '0';
        narrowFormat += "*.*";
        if (directive.size == Size::Int64) {  // L: long double
            narrowFormat += 'L';
            narrowFormat += static_cast<char>(conversion);
            EmitFloating(directive, narrowFormat, va_arg(*args_, long double));
        } else {
            narrowFormat += static_cast<char>(conversion);
            EmitFloating(directive, narrowFormat, va_arg(*args_, double));
        }
    }
    template <typename Floating>
    void EmitFloating(const Directive& directive, const std::string& narrowFormat, Floating value)
    {
        // The first call only measures, as the length depends on value, width and precision; the
        // second writes. Both need the same arguments.
        int length = std::snprintf(nullptr, 0, narrowFormat.c_str(), directive.width, directive.precision, value);
        if (length <= 0)
            return;
        // One more for the terminator that snprintf writes; it is not emitted.
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(text.data(), text.size(), narrowFormat.c_str(), directive.width, directive.precision, value);
        EmitNarrow(text.data(), static_cast<std::size_t>(length));
    }

    WideSink& sink_;
    va_list* args_;
    // Units taken into `held_`, whether or not the sink has them yet; at most INT_MAX.
    int count_ = 0;
    // Set when the sink refuses or the count is full, and not cleared again.
    bool stopped_ = false;
    WCHAR held_[512];
    std::size_t heldCount_ = 0;
};

}  // namespace

int FormatWide(WideSink& sink, const WCHAR* format, va_list args)
{
    if (format == nullptr)
        return -1;
    // The copy leaves the caller's list where it was. It also gives a real va_list to point to:
    // where that type is an array, the parameter is only a pointer and its address has another
    // type.
    va_list own;
    va_copy(own, args);
    int result = Formatter(sink, &own).Run(format);
    va_end(own);
    return result;
}
