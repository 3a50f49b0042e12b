/*
 * Walks a custom destinations file: a header, then categories, each with its entries and a footer.
 * One position, `at`, is passed by reference down the walk and moves past what has been read. An
 * entry stores no length, so its link is parsed to learn where the next entry starts. The first
 * failure ends the walk, and the bytes after the last whole category become the overlay.
 */
#include "linkformat/customdestinations.h"

#include "linkformat/linkfile.h"

namespace linkformat {

namespace {

constexpr std::size_t HeaderSize = 12;
constexpr std::size_t ClsidSize = 16;

using Damage = CustomDestinationsView::Damage;

// The link at `at`, measured by walking it; nothing when it does not end at a terminal block.
std::optional<BoundedBytes> MeasureLink(const BoundedBytes& file, std::size_t at)
{
    const BoundedBytes rest = file.From(at);
    const LinkFileSections sections = ReadLinkFileSections(rest);
    // A terminal block is what fixes the link's end; a block list that merely runs out of bytes
    // could have swallowed the following entries.
    if (sections.damage || sections.blocksEnd.kind != DataBlockListEnd::Terminal)
        return std::nullopt;
    return rest.Part(0, sections.overlayOffset);
}

// The entries of `category` from `at`; false, with the damage, when one is
// cut, and false without damage at an entry of another class.
bool ReadEntries(const BoundedBytes& file, std::size_t& at, CustomDestinationCategory& category,
                 std::optional<Damage>& damage)
{
    for (DWORD index = 0; index < category.entryCount; ++index) {
        std::optional<GUID> clsid = file.Guid(at);
        if (!clsid) {
            damage = Damage{at, "entry"};
            return false;
        }
        // The length of an entry of another class cannot be measured, so the walk cannot step over
        // it. It is recorded in the category and not as damage.
        if (!IsEqualGUID(*clsid, CLSID_ShellLink)) {
            category.unmeasurableEntry = at;
            category.unmeasurableClsid = clsid;
            return false;
        }
        std::optional<BoundedBytes> link = MeasureLink(file, at + ClsidSize);
        if (!link) {
            damage = Damage{at + ClsidSize, "link"};
            return false;
        }
        category.entries.push_back({at, *clsid, at + ClsidSize, *link});
        // Moves on only after a whole entry: one at 100 with a 300-byte link has the link at 116
        // and the next entry at 416.
        at += ClsidSize + link->size();
    }
    return true;
}

// The category at `at` up to its footer; false when the walk ends in it.
bool ReadCategory(const BoundedBytes& file, std::size_t& at, CustomDestinationCategory& category,
                  std::optional<Damage>& damage)
{
    category.offset = at;
    std::optional<DWORD> type = file.U32(at);
    if (!type) {
        damage = Damage{at, "category"};
        return false;
    }
    category.type = *type;
    at += 4;
    switch (static_cast<CustomCategoryType>(*type)) {
    case CustomCategoryType::Custom: {
        std::optional<WORD> units = file.U16(at);
        // Each read depends on the one before, so the single test of `count` catches a cut in any
        // of the three. With `at` 16 and five units, the name is at 18, the count at 28 and the
        // entries start at 32.
        std::optional<BoundedBytes> name = units ? file.Part(at + 2, 2u * *units) : std::nullopt;
        std::optional<DWORD> count = name ? file.U32(at + 2 + name->size()) : std::nullopt;
        if (!count) {
            damage = Damage{at, "category"};
            return false;
        }
        category.nameOffset = at + 2;
        category.name = *name;
        category.entryCount = *count;
        at += 2 + name->size() + 4;
        break;
    }
    case CustomCategoryType::Known:
        category.knownCategory = file.U32(at);
        if (!category.knownCategory) {
            damage = Damage{at, "category"};
            return false;
        }
        at += 4;
        break;
    case CustomCategoryType::Tasks: {
        std::optional<DWORD> count = file.U32(at);
        if (!count) {
            damage = Damage{at, "category"};
            return false;
        }
        category.entryCount = *count;
        at += 4;
        break;
    }
    default:
        // The layout after an unknown type is not known, so the damage points back at the type
        // field.
        damage = Damage{category.offset, "category type"};
        return false;
    }
    if (!ReadEntries(file, at, category, damage))
        return false;
    // A footer cut off by the end of the file reads as nothing, which also compares unequal.
    if (file.U32(at) != CustomDestinationsFooter) {
        damage = Damage{at, "footer"};
        return false;
    }
    category.footerOffset = at;
    at += 4;
    return true;
}

}  // namespace

CustomDestinationsView ReadCustomDestinations(const BoundedBytes& file)
{
    CustomDestinationsView view;
    std::optional<BoundedBytes> header = file.Part(0, HeaderSize);
    if (!header) {
        view.damage = Damage{0, "header"};
        view.overlay = file;
        return view;
    }
    view.version = *header->U32(0);
    view.categoryCount = *header->U32(4);
    view.unknown = *header->U32(8);
    std::size_t at = HeaderSize;
    // Set before the loop, so that a failure in the first category leaves everything after the
    // header as overlay.
    view.overlayOffset = at;
    for (DWORD index = 0; index < view.categoryCount; ++index) {
        CustomDestinationCategory category;
        const bool whole = ReadCategory(file, at, category, view.damage);
        // A category that failed is kept too, with the entries read before the failure; its bytes
        // also remain in the overlay.
        view.categories.push_back(std::move(category));
        if (!whole)
            break;
        view.overlayOffset = at;
    }
    view.overlay = file.From(view.overlayOffset);
    return view;
}

}  // namespace linkformat
