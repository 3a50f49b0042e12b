/*
 * Sorts an ID list by the names of its file entries, checking both the short and the long name of
 * each.
 */
#include "stomping.h"

#include <string>

#include "targetpaths.h"

namespace {

bool IsRelativePath(std::u16string_view name)
{
    const std::u16string path = NormalisedPath(name);
    // A trailing separator is already gone, so ".\" arrives as "." and needs the exact comparison.
    return path == u"." || path == u".." || path.starts_with(u".\\") || path.starts_with(u"..\\");
}

}  // namespace

bool EndsInDotOrSpace(std::u16string_view path) { return path.ends_with(u'.') || path.ends_with(u' '); }

StompingForm IdListStomping(std::span<const ItemName> items)
{
    // This goes first because ".\x.exe" also holds a separator and would otherwise be reported as
    // NameWithSeparator.
    if (!items.empty() && items.front().fileEntry &&
        (IsRelativePath(items.front().shortName) || IsRelativePath(items.front().longName)))
        return StompingForm::RelativeIdList;
    for (const ItemName& item : items)
        if (item.fileEntry &&
            (item.shortName.find(u'\\') != std::u16string_view::npos ||
             item.longName.find(u'\\') != std::u16string_view::npos))
            return StompingForm::NameWithSeparator;
    return StompingForm::None;
}
