#include "idlistpath.h"

#include <vector>

#include "inspecttarget.h"
#include "platform/shell32.h"

std::optional<std::u16string> IdListPath(const linkformat::IdListView& list)
{
    const linkformat::BoundedBytes whole =
        list.Bytes().Part(0, list.Measure().itemBytes).value_or(linkformat::BoundedBytes());
    if (whole.empty())
        return std::nullopt;
    // The shell's reader of a list wants its end marker.
    std::vector<BYTE> terminated(whole.data(), whole.data() + whole.size());
    terminated.resize(terminated.size() + linkformat::IDListEndMarkerSize, 0);
    WCHAR* path = ShellAnswerBuffer();
    if (!SHGetPathFromIDListEx(reinterpret_cast<PCIDLIST_ABSOLUTE>(terminated.data()), path, MaxTargetPathChars,
                               GPFIDL_DEFAULT))
        return std::nullopt;
    return std::u16string(path);
}
