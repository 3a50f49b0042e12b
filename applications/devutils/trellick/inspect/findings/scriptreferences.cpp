/*
 * Looks for scripts in two ways: by the extension of the file a path opens, and by arguments that
 * slice a variable or read the environment drive. Slices are parsed strictly, while the drive is a
 * plain search for its prefix.
 */
#include "scriptreferences.h"

#include "foldedtext.h"
#include "targetpaths.h"

namespace {

constexpr std::u16string_view ScriptExtensions[] = {u"bat", u"cmd", u"ps1", u"js",  u"jse",
                                                    u"vbs", u"vbe", u"wsf", u"hta", u"py"};
constexpr std::u16string_view EnvironmentDrives[] = {u"$env:", u"${env:"};

// "-"? digits, at `at`; returns the index past them, or npos when there are none.
std::size_t SkipNumber(std::u16string_view text, std::size_t at)
{
    if (at < text.size() && text[at] == u'-')
        ++at;
    const std::size_t digits = at;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
        ++at;
    return at == digits ? std::u16string_view::npos : at;
}

// "NAME:~n" or "NAME:~n,m", the text between a variable's two '%' signs.
bool IsSlice(std::u16string_view variable)
{
    const std::size_t slice = variable.find(u":~");
    if (slice == std::u16string_view::npos || slice == 0)
        return false;
    std::size_t at = SkipNumber(variable, slice + 2);
    // "PATH:~0,1" has its slice at 4, so the first number ends at 7, the comma is there and the
    // second ends at 9, the whole size. A missing number gives npos, which never equals the size,
    // and so does not match.
    if (at != std::u16string_view::npos && at < variable.size() && variable[at] == u',')
        at = SkipNumber(variable, at + 1);
    return at == variable.size();
}

}  // namespace

bool NamesScript(std::u16string_view path)
{
    const std::u16string_view extension = ExtensionOf(OpenedFileName(path));
    for (std::u16string_view script : ScriptExtensions)
        if (SameTextIgnoringCase(extension, script))
            return true;
    return false;
}

bool SlicesVariablesOrReadsEnv(std::u16string_view arguments)
{
    // The signs pair up from the left, as cmd reads them.
    for (std::size_t open = arguments.find(u'%'); open != std::u16string_view::npos;) {
        const std::size_t close = arguments.find(u'%', open + 1);
        if (close == std::u16string_view::npos)
            break;
        if (IsSlice(arguments.substr(open + 1, close - open - 1)))
            return true;
        // Both signs of a pair are used up: in "%A%B:~1%" the text "B:~1" lies between pairs and
        // is no slice.
        open = arguments.find(u'%', close + 1);
    }
    for (std::u16string_view drive : EnvironmentDrives)
        if (HoldsIgnoringCase(arguments, drive))
            return true;
    return false;
}
