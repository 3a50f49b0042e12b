// Control Panel items whose file is no Control Panel applet of Windows: the
// shell loads the file named as a library when it shows the link's icon.
#pragma once

#include <string_view>

// A Control Panel item's path that starts with "\\" (in any of the UNC forms)
// or is not a ".cpl" file under the Windows folder (%SystemRoot%, "X:\Windows"
// or "X:\WINNT" on any drive; trailing dots and spaces dropped).
bool IsForeignControlPanelItem(std::u16string_view path);
