// Walks the input as a custom destinations jump list: the walk must never
// fault, and every category, entry and link it gives lies within the input, in
// order, each link ending at its terminal block.
#include "fuzzcheck.h"
#include "linkformat/customdestinations.h"
#include "linkformat/linkfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const linkformat::BoundedBytes file(data, size);
    const linkformat::CustomDestinationsView view = linkformat::ReadCustomDestinations(file);
    size_t last = 0;
    for (const linkformat::CustomDestinationCategory& category : view.categories) {
        Check(category.offset >= last && category.offset <= size);
        last = category.offset;
        for (const linkformat::CustomDestinationEntry& entry : category.entries) {
            Check(entry.offset >= last && entry.linkOffset == entry.offset + 16);
            Check(entry.link.data() == data + entry.linkOffset && entry.linkOffset + entry.link.size() <= size);
            const linkformat::LinkFileSections sections = linkformat::ReadLinkFileSections(entry.link);
            Check(!sections.damage && sections.overlay.empty());
            last = entry.linkOffset + entry.link.size();
        }
        if (category.footerOffset) {
            Check(*category.footerOffset >= last && *category.footerOffset + 4 <= size);
            last = *category.footerOffset + 4;
        }
    }
    Check(view.overlayOffset <= size && view.overlay.size() == size - view.overlayOffset);
    return 0;
}
