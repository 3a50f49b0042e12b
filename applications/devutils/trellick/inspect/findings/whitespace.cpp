/*
 * Finds padding in one pass over the arguments. The leading run is judged by its own lower limit
 * or by how far it pushes the visible text; later runs are judged by length alone.
 */
#include "whitespace.h"

#include "linkformat/stringsections.h"

namespace {

constexpr std::size_t LeadingRunLimit = 16;
// Past what Windows reads of a string section.
constexpr std::size_t HiddenStartIndex = linkformat::WindowsStringLimit;
constexpr std::size_t RunLimit = 32;

// The run that starts at `start`: white space and zero-width characters up
// to the first character that shows (or the end).
Padding RunAt(std::u16string_view text, std::size_t start)
{
    Padding run{0, start};
    // Zero-width characters move visibleStart but not length, so 20 spaces with 5 of them mixed in
    // give length 20 and visibleStart 25.
    for (; run.visibleStart < text.size(); ++run.visibleStart) {
        const char16_t unit = text[run.visibleStart];
        if (IsWhiteSpace(unit))
            ++run.length;
        else if (!IsZeroWidth(unit))
            break;
    }
    return run;
}

}  // namespace

bool IsWhiteSpace(char16_t unit)
{
    return (unit >= u'\t' && unit <= u'\r') || unit == u' ' || unit == 0x00A0 || unit == 0x1680 ||
           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

bool IsZeroWidth(char16_t unit) { return (unit >= 0x200B && unit <= 0x200D) || unit == 0x2060 || unit == 0xFEFF; }

std::optional<Padding> FindPadding(std::u16string_view arguments)
{
    const Padding leading = RunAt(arguments, 0);
    // Ten spaces and 250 zero-width characters are too short a run, yet put the next character at
    // 260. That counts only if a character follows.
    if (leading.length >= LeadingRunLimit ||
        (leading.visibleStart >= HiddenStartIndex && leading.visibleStart < arguments.size()))
        return leading;
    for (std::size_t at = leading.visibleStart; at < arguments.size();) {
        if (!IsWhiteSpace(arguments[at]) && !IsZeroWidth(arguments[at])) {
            ++at;
            continue;
        }
        const Padding run = RunAt(arguments, at);
        if (run.length >= RunLimit)
            return run;
        // The run holds at least the character at `at`, so the scan always moves forward.
        at = run.visibleStart;
    }
    return std::nullopt;
}
