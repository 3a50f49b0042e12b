// Locations that Windows fetches from another machine when it shows a link:
// an icon there tells its owner who opened the folder, and may hand over the
// user's credentials.
#pragma once

#include <string_view>

// A UNC path in any form ("\\server", "//server", "\/server", "\\?\UNC\",
// "\\.\UNC\"), a URL of another machine ("http:", "https:", "ftp:", any
// "scheme://", and "file://" with a host other than "localhost", or naming a
// UNC path), or text holding "@SSL" or "DavWWWRoot" (WebDAV), in any case.
// Local device paths ("\\?\C:\", "\\.\pipe\") and "file:///C:/..." are local.
bool IsRemoteLocation(std::u16string_view location);
