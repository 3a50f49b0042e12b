#include "stomping.h"

bool EndsInDotOrSpace(std::u16string_view path) { return path.ends_with(u'.') || path.ends_with(u' '); }

StompingForm IdListStomping(std::span<const ItemName> items)
{
    if (!items.empty() && items.front().fileEntry)
        return StompingForm::RelativeIdList;
    for (const ItemName& item : items)
        if (item.fileEntry &&
            (item.shortName.find(u'\\') != std::u16string_view::npos ||
             item.longName.find(u'\\') != std::u16string_view::npos))
            return StompingForm::NameWithSeparator;
    return StompingForm::None;
}
