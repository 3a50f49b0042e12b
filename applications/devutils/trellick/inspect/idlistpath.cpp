#include "idlistpath.h"

#include "inspecttarget.h"
#include "shell32/itemspath.h"

std::optional<std::u16string> IdListPath(const linkformat::LinkFileSections& sections)
{
    // The items were decoded with the sections; the path is what the shell
    // gives for them into a buffer of MaxTargetPathChars.
    if (!sections.idList || sections.items.empty())
        return std::nullopt;
    std::u16string path = shell32::PathFromShellItems(sections.items, false);
    if (path.empty() || path.size() >= MaxTargetPathChars)
        return std::nullopt;
    return path;
}
