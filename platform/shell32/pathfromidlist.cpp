// The file-system path that an item ID list stands for.

#include "platform/shell32.h"
#include "target/linktarget.h"

// GPFIDL_ALTNAME asks for the 8.3 names. FALSE, with an empty buffer, when the
// list names no file-system path or the path does not fit.
BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, LPWSTR path, DWORD capacity, GPFIDLF flags)
{
    if (!path || capacity == 0)
        return FALSE;
    path[0] = 0;
    if (!list)
        return FALSE;
    const std::u16string found = shell32::PathFromIDList(reinterpret_cast<const BYTE*>(list),
                                                         ILGetSize(list), (flags & GPFIDL_ALTNAME) != 0);
    if (found.empty() || found.size() >= capacity)
        return FALSE;
    found.copy(path, found.size());
    path[found.size()] = 0;
    return TRUE;
}
