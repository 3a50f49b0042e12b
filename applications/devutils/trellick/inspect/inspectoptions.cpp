/*
 * Turns the leading words of a command line into an InspectOptions and stops at the first word
 * that is not an option. ReadInspectOptions splits a word into name and value, looks the name up
 * in a table and calls that row's reader, which checks the value and stores it. A reader's false
 * ends the parse at once; values stored before it stay, so the struct is complete only after true.
 */
#include "inspectoptions.h"

#include <string_view>

#include "platform/kernel32.h"

namespace {

constexpr unsigned int MostJobs = 4096;

bool ReadFormat(std::u16string_view value, InspectOptions& options)
{
    const std::optional<OutputFormat> format = OutputFormatNamed(value);
    if (!format)
        return false;
    options.format = *format;
    return true;
}

// A decimal number of 1 to `most`; nothing for any other text.
std::optional<unsigned int> ReadNumber(std::u16string_view value, unsigned int most)
{
    unsigned int number = 0;
    for (const char16_t digit : value) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        // Cannot overflow: number is at most `most` here, and the largest limit passed is 0xFFFF.
        // With a limit of 4096, "4097" is 409 after three digits, then 4097, and is refused.
        number = number * 10 + static_cast<unsigned int>(digit - u'0');
        if (number > most)
            return std::nullopt;
    }
    if (value.empty() || number == 0)
        return std::nullopt;
    return number;
}

bool ReadJobs(std::u16string_view value, InspectOptions& options)
{
    const std::optional<unsigned int> jobs = ReadNumber(value, MostJobs);
    if (!jobs)
        return false;
    options.jobs = *jobs;
    return true;
}

// "auto", or a code page that the platform knows.
bool ReadCodePage(std::u16string_view value, InspectOptions& options)
{
    if (value == u"auto") {
        // Undoes a page that an earlier --codepage stored, so the last one given wins.
        options.codePage.reset();
        return true;
    }
    const std::optional<unsigned int> codePage = ReadNumber(value, 0xFFFF);
    if (!codePage || !IsValidCodePage(*codePage))
        return false;
    options.codePage = *codePage;
    return true;
}

struct Option {
    std::u16string_view name;
    bool (*read)(std::u16string_view value, InspectOptions& options);
};

constexpr Option Options[] = {
    {u"--format", ReadFormat},
    {u"--codepage", ReadCodePage},
    {u"--jobs", ReadJobs},
};

}  // namespace

bool ReadInspectOptions(unsigned int count, WCHAR** words, InspectOptions& options)
{
    unsigned int at = 0;
    while (at < count) {
        const std::u16string_view word = words[at];
        if (word == u"--") {
            ++at;
            break;
        }
        // "-" is standard input, the first path.
        if (!word.starts_with(u'-') || word == u"-")
            break;
        // Without '=' this is npos, and substr then takes the whole word as the name.
        const std::size_t equals = word.find(u'=');
        const std::u16string_view name = word.substr(0, equals);
        const Option* option = nullptr;
        for (const Option& candidate : Options)
            if (candidate.name == name)
                option = &candidate;
        if (!option)
            return false;
        std::u16string_view value;
        if (equals != std::u16string_view::npos) {
            value = word.substr(equals + 1);
            ++at;
        } else if (at + 1 < count) {
            // The next word is the value whatever it looks like: in `--jobs -- a`, "--" goes to
            // ReadJobs, which refuses it.
            value = words[at + 1];
            at += 2;
        } else {
            return false;
        }
        if (!option->read(value, options))
            return false;
    }
    // Equals count when no path follows the options.
    options.firstPath = at;
    return true;
}
