/*
 * Reduces a path to the stem of its last component and compares that with a fixed list, first as a
 * whole name and then as an 8.3 alias. A shell item's separate alias goes through the same test.
 */
#include "interpreters.h"

#include <string>

#include "foldedtext.h"
#include "targetpaths.h"

namespace {

// Entries are bare stems, because the extension is cut off before the comparison.
constexpr std::u16string_view Interpreters[] = {
    u"cmd",     u"powershell", u"pwsh",    u"wscript",  u"cscript",   u"mshta", u"rundll32", u"regsvr32",
    u"conhost", u"forfiles",   u"msiexec", u"certutil", u"bitsadmin", u"wmic"};

// An 8.3 alias keeps at most this many characters of the long name before "~N".
constexpr std::size_t AliasStemLength = 6;

// The part of an 8.3 alias's stem before "~N", or empty when it has no such tail.
std::u16string_view AliasPrefix(std::u16string_view stem)
{
    // The last tilde counts, and only digits may follow it: "POWERS~1" gives "POWERS", while "~1",
    // "AB~" and "AB~X" give nothing.
    const std::size_t tilde = stem.find_last_of(u'~');
    if (tilde == std::u16string_view::npos || tilde == 0 || tilde + 1 == stem.size())
        return {};
    for (std::size_t i = tilde + 1; i < stem.size(); ++i)
        if (stem[i] < u'0' || stem[i] > u'9')
            return {};
    return stem.substr(0, tilde);
}

bool NameIsInterpreter(std::u16string_view path)
{
    const std::u16string_view name = OpenedFileName(path);
    // The variable is compared as written, unexpanded, and before the name is split.
    if (SameTextIgnoringCase(name, u"%COMSPEC%"))
        return true;
    const std::u16string_view extension = ExtensionOf(name);
    // The extension comes without its dot, so one more character is removed: "cmd.exe" keeps 7 - 3
    // - 1 = 3.
    const std::u16string_view stem = name.substr(0, name.size() - extension.size() - (extension.empty() ? 0 : 1));
    const std::u16string_view prefix = AliasPrefix(stem);
    for (std::u16string_view interpreter : Interpreters) {
        if (SameTextIgnoringCase(stem, interpreter))
            return true;
        const std::size_t kept = interpreter.size() < AliasStemLength ? interpreter.size() : AliasStemLength;
        if (!prefix.empty() && SameTextIgnoringCase(prefix, interpreter.substr(0, kept)))
            return true;
    }
    return false;
}

}  // namespace

bool NamesInterpreter(std::u16string_view path, std::u16string_view alias)
{
    return NameIsInterpreter(path) || (!alias.empty() && NameIsInterpreter(alias));
}
