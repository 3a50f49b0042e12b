// From a LinkInfo structure, perhaps read from an untrusted file, back to the
// path that it names, as the format's view reads it.

#include "linkformat/linkinfo.h"
#include "linktarget.h"

namespace shell32 {

std::u16string PathFromLinkInfo(const BYTE* linkInfo, SIZE_T size)
{
    std::optional<linkformat::LinkInfoView> view = linkformat::LinkInfoView::Read(linkformat::BoundedBytes(linkInfo, size));
    return view ? view->Path() : std::u16string();
}

}  // namespace shell32
