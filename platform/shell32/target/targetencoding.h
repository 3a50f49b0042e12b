// The pieces behind the link target builders: the parsed form of a Windows
// path, the bytes of each kind of shell item and of the LinkInfo structure,
// and the text written inside them. The format's views read them back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "linkformat/linklayout.h"
#include "linkformat/littleendianwriter.h"
#include "linktarget.h"
#include "platform/guids.h"

namespace shell32 {

enum class PathKind { Drive, Unc, Namespace };

struct WindowsPath {
    PathKind kind = PathKind::Drive;
    WCHAR driveLetter = 0;          // Drive: the letter, upper case
    std::u16string server;          // Unc: "\\server"
    std::u16string share;           // Unc: "\\server\share"
    std::vector<GUID> guids;        // Namespace: the GUID of each item
    std::vector<std::u16string> components;  // the file-system components below the root
    bool lastIsDirectory = false;   // the path ends with a backslash
};

// Parses an absolute drive, UNC or namespace path; E_INVALIDARG otherwise (the
// cases are listed at BuildLinkTarget).
HRESULT ParseWindowsPath(std::u16string_view path, WindowsPath& parsed);

// A character that no Windows file name can hold: a control character or one
// of <>:"/\|?*.
bool IsBarredFromNames(char16_t character);

// GUID text in braces, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, either case.
bool ParseBracedGuid(std::u16string_view text, GUID& guid);

// The ANSI (CP_ACP) form of text, with '?' for characters that it cannot hold;
// `exact` (when given) tells whether every character could be held.
std::string ToAnsi(std::u16string_view text, bool* exact = nullptr);

// Little-endian values are written by the format's one writer.
using linkformat::AppendGuid;
using linkformat::AppendU16;
using linkformat::AppendU32;
using linkformat::PutU16;
using linkformat::PutU32;
void AppendAnsi(Bytes& bytes, std::u16string_view text);  // CP_ACP and a NUL
void AppendWide(Bytes& bytes, std::u16string_view text);  // UTF-16 and a NUL

// The items of a list, each appended whole (its size field first).
void AppendRootItem(Bytes& list, const GUID& folder);        // 0x1F, 20 bytes
void AppendNamespaceItem(Bytes& list, const GUID& folder);   // 0x2E, 20 bytes, below the root
void AppendDriveItem(Bytes& list, WCHAR letter);             // 0x2F, 25 bytes, "C:\"
void AppendServerItem(Bytes& list, std::u16string_view server);  // 0x42, "\\server"
void AppendShareItem(Bytes& list, std::u16string_view share);    // 0xC3, "\\server\share"
void AppendFileSystemItem(Bytes& list, std::u16string_view name, bool directory);  // 0x31 / 0x32

// The LinkInfo structure of a drive path or a UNC path.
Bytes BuildLocalLinkInfo(std::u16string_view path);
Bytes BuildNetworkLinkInfo(std::u16string_view netName, std::u16string_view suffix);

// Network items: the provider's name that the platform writes for Microsoft
// Windows networks (their type is WNNC_NET_LANMAN).
inline constexpr char16_t NetworkProviderName[] = u"Microsoft Network";

}  // namespace shell32
