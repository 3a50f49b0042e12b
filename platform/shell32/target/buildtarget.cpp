// From a Windows path to the item ID list and LinkInfo structure of a link
// target, as the platform builds them, without asking any file system.

#include <algorithm>

#include "targetencoding.h"
#include "platform/results.h"

namespace shell32 {

namespace {

// Backslashes go only between components, so an empty list gives an empty string and a drive root
// stays "C:\" in LinkInfoFor.
std::u16string JoinComponents(const std::vector<std::u16string>& components)
{
    std::u16string joined;
    for (const std::u16string& component : components) {
        if (!joined.empty())
            joined += u'\\';
        joined += component;
    }
    return joined;
}

// Every component before the last must be a directory; only the last one's kind comes from the
// caller.
void AppendFileSystemItems(Bytes& list, const std::vector<std::u16string>& components, bool lastIsDirectory)
{
    for (SIZE_T index = 0; index < components.size(); ++index)
        AppendFileSystemItem(list, components[index], index + 1 < components.size() || lastIsDirectory);
}

// Items run from the root down: C:\a\b.txt gives the root folder, the drive, directory a, then
// b.txt as a file if lastIsDirectory is false.
Bytes IDListFor(const WindowsPath& path)
{
    Bytes list;
    switch (path.kind) {
    case PathKind::Drive:
        AppendRootItem(list, CLSID_MyComputer);
        AppendDriveItem(list, path.driveLetter);
        break;
    case PathKind::Unc:
        AppendRootItem(list, CLSID_NetworkPlaces);
        AppendServerItem(list, path.server);
        AppendShareItem(list, path.share);
        break;
    case PathKind::Namespace:
        // The first GUID becomes the root item, so a namespace path must hold at least one.
        AppendRootItem(list, path.guids.front());
        for (SIZE_T index = 1; index < path.guids.size(); ++index)
            AppendNamespaceItem(list, path.guids[index]);
        break;
    }
    AppendFileSystemItems(list, path.components, path.lastIsDirectory);
    // A zero size word ends the list; its two bytes count towards the LinkMaxCount checks.
    AppendU16(list, 0);
    return list;
}

// A namespace target gets empty bytes, which SetPath takes as having no LinkInfo.
Bytes LinkInfoFor(const WindowsPath& path)
{
    switch (path.kind) {
    case PathKind::Drive:
        return BuildLocalLinkInfo(std::u16string{path.driveLetter, u':', u'\\'} + JoinComponents(path.components));
    case PathKind::Unc:
        return BuildNetworkLinkInfo(path.share, JoinComponents(path.components));
    case PathKind::Namespace:
        break;
    }
    return {};
}

// The list of a path of no known kind: its non-empty components, one item each.
Bytes RelativeIDList(std::u16string_view path)
{
    std::vector<std::u16string> components;
    for (SIZE_T start = 0; start <= path.size();) {
        SIZE_T end = std::min(path.find(u'\\', start), path.size());
        if (end > start)
            components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    Bytes list;
    AppendFileSystemItems(list, components, path.ends_with(u'\\'));
    AppendU16(list, 0);
    return list;
}

}  // namespace

// A failure code leaves target untouched, as both checks come before the first assignment.
HRESULT BuildLinkTarget(std::u16string_view path, LinkTarget& target)
{
    WindowsPath parsed;
    HRESULT result = ParseWindowsPath(path, parsed);
    if (FAILED(result))
        return result;
    Bytes list = IDListFor(parsed);
    if (list.size() > linkformat::LinkMaxCount)
        return E_INVALIDARG;
    target.idList = std::move(list);
    target.linkInfo = LinkInfoFor(parsed);
    return S_OK;
}

// A path that ParseWindowsPath rejects still gets a list, without a root item; empty bytes mean an
// empty path or a list that is too long.
Bytes BuildSimpleIDList(std::u16string_view path)
{
    if (path.empty())
        return {};
    WindowsPath parsed;
    Bytes list = SUCCEEDED(ParseWindowsPath(path, parsed)) ? IDListFor(parsed) : RelativeIDList(path);
    if (list.size() > linkformat::LinkMaxCount)
        return {};
    return list;
}

}  // namespace shell32
