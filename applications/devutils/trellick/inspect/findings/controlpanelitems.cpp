/*
 * Decides from the path's text alone whether a Control Panel item is foreign.
 */
#include "controlpanelitems.h"

#include "foldedtext.h"
#include "targetpaths.h"

bool IsForeignControlPanelItem(std::u16string_view path)
{
    // This comes first, so a network path is foreign even when it ends in ".cpl".
    if (NormalisedPath(path).starts_with(u"\\\\"))
        return true;
    return !SameTextIgnoringCase(ExtensionOf(OpenedFileName(path)), u"cpl") || !IsUnderSystemRoot(ComponentsOf(path));
}
