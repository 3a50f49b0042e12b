/*
 * Decides from its text alone whether a location lies on another machine. The tests run from the
 * most specific to the most general: WebDAV marks anywhere in the text, then a UNC form, then
 * "file:" with rules of its own, then known schemes, and last whatever has the shape of a URL.
 */
#include "remotelocations.h"

#include <string>

#include "foldedtext.h"
#include "targetpaths.h"

namespace {

constexpr std::u16string_view RemoteSchemes[] = {u"http:", u"https:", u"ftp:"};
constexpr std::u16string_view WebDavMarks[] = {u"@SSL", u"DavWWWRoot"};
constexpr std::u16string_view FileScheme = u"file:";

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// "\\server..." once normalised; "\\.\" starts a local device.
bool IsUncPath(std::u16string_view path)
{
    const std::u16string normalised = NormalisedPath(path);
    // Normalising has already turned "\\.\UNC\srv" into "\\srv" and "\\?\C:\x" into "C:\x", so a
    // "\\.\" still there marks a local device.
    return normalised.size() > 2 && normalised.starts_with(u"\\\\") && !normalised.starts_with(u"\\\\.\\");
}

// A scheme of two or more letters, digits, '+', '-' or '.', then "://".
bool HasUrlScheme(std::u16string_view location)
{
    const std::size_t end = location.find(u"://");
    if (end == std::u16string_view::npos || end < 2)
        return false;
    for (char16_t c : location.substr(0, end))
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' ||
              c == u'-' || c == u'.'))
            return false;
    return true;
}

// "file:" then "//host/path": remote unless the host is empty or localhost
// and the path is no UNC path ("file:////server/share").
bool IsRemoteFileUrl(std::u16string_view rest)
{
    if (rest.size() < 2 || !IsSeparator(rest[0]) || !IsSeparator(rest[1]))
        return false;
    rest.remove_prefix(2);
    std::size_t hostEnd = 0;
    while (hostEnd < rest.size() && !IsSeparator(rest[hostEnd]))
        ++hostEnd;
    const std::u16string_view host = rest.substr(0, hostEnd);
    if (!host.empty() && !SameTextIgnoringCase(host, u"localhost"))
        return true;
    const std::u16string_view path = rest.substr(hostEnd);
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

}  // namespace

bool IsRemoteLocation(std::u16string_view location)
{
    for (std::u16string_view mark : WebDavMarks)
        if (HoldsIgnoringCase(location, mark))
            return true;
    if (IsUncPath(location))
        return true;
    if (StartsWithIgnoringCase(location, FileScheme))
        return IsRemoteFileUrl(location.substr(FileScheme.size()));
    for (std::u16string_view scheme : RemoteSchemes)
        if (StartsWithIgnoringCase(location, scheme))
            return true;
    return HasUrlScheme(location);
}
