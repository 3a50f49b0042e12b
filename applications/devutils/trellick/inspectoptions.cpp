/*
 * Consumes "--format" and its value two words at a time until the paths begin; when the option is
 * repeated, the last value wins.
 */
#include "inspectoptions.h"

#include <string_view>

std::optional<unsigned int> ReadInspectOptions(unsigned int count, WCHAR** args, InspectOptions& options)
{
    unsigned int index = 0;
    while (index < count) {
        const std::u16string_view word = args[index];
        if (word == u"--")
            return index + 1;
        if (!word.starts_with(u'-') || word == u"-")
            break;
        // The count test keeps the read of args[index + 1] inside the array.
        if (word != u"--format" || index + 1 == count)
            return std::nullopt;
        const std::optional<OutputFormat> format = OutputFormatNamed(args[index + 1]);
        if (!format)
            return std::nullopt;
        options.format = *format;
        index += 2;
    }
    return index;
}
