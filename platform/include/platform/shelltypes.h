// Shell records: item ID lists, file information, data blocks, link flags.
#pragma once

#include "platform/types.h"

#pragma pack(push, 1)
struct SHITEMID {
    WORD cb;       // size of the item in bytes, this field included
    BYTE abID[1];  // the item's data
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)

using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PUIDLIST_RELATIVE = ITEMIDLIST*;
using PCUIDLIST_RELATIVE = const ITEMIDLIST*;
using PUITEMID_CHILD = ITEMIDLIST*;
using SFGAOF = ULONG;

struct SHFILEINFOW {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
};

inline constexpr UINT SHGFI_DISPLAYNAME = 0x000000200;
inline constexpr UINT SHGFI_PIDL = 0x000000008;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};

// The header of every extra data block of a link file.
struct DATABLOCK_HEADER {
    DWORD cbSize;
    DWORD dwSignature;
};
using LPDATABLOCK_HEADER = DATABLOCK_HEADER*;
using LPDBLIST = DATABLOCK_HEADER*;

// An extra data block that carries a path that may hold environment variables.
struct EXP_SZ_LINK {
    DWORD cbSize;
    DWORD dwSignature;
    CHAR szTarget[MAX_PATH];
    WCHAR swzTarget[MAX_PATH];
};
static_assert(sizeof(EXP_SZ_LINK) == 788);

// The special folder block: the CSIDL of a special folder and the byte offset,
// within the target list, of the first item below it.
struct EXP_SPECIAL_FOLDER {
    DWORD cbSize;
    DWORD dwSignature;
    DWORD idSpecialFolder;
    DWORD cbOffset;
};
static_assert(sizeof(EXP_SPECIAL_FOLDER) == 16);

inline constexpr DWORD EXP_SZ_LINK_SIG = 0xA0000001;
inline constexpr DWORD NT_CONSOLE_PROPS_SIG = 0xA0000002;
inline constexpr DWORD EXP_TRACKER_SIG = 0xA0000003;
inline constexpr DWORD NT_FE_CONSOLE_PROPS_SIG = 0xA0000004;
inline constexpr DWORD EXP_SPECIAL_FOLDER_SIG = 0xA0000005;
inline constexpr DWORD EXP_DARWIN_ID_SIG = 0xA0000006;
inline constexpr DWORD EXP_SZ_ICON_SIG = 0xA0000007;
inline constexpr DWORD EXP_SHIM_SIG = 0xA0000008;
inline constexpr DWORD EXP_PROPERTYSTORAGE_SIG = 0xA0000009;
inline constexpr DWORD EXP_KNOWN_FOLDER_SIG = 0xA000000B;
inline constexpr DWORD EXP_VISTA_ID_LIST_SIG = 0xA000000C;

// Link flags (SHELL_LINK_DATA_FLAGS).
inline constexpr DWORD SLDF_HAS_ID_LIST = 0x00000001;
inline constexpr DWORD SLDF_HAS_LINK_INFO = 0x00000002;
inline constexpr DWORD SLDF_HAS_NAME = 0x00000004;
inline constexpr DWORD SLDF_HAS_RELPATH = 0x00000008;
inline constexpr DWORD SLDF_HAS_WORKINGDIR = 0x00000010;
inline constexpr DWORD SLDF_HAS_ARGS = 0x00000020;
inline constexpr DWORD SLDF_HAS_ICONLOCATION = 0x00000040;
inline constexpr DWORD SLDF_UNICODE = 0x00000080;
inline constexpr DWORD SLDF_FORCE_NO_LINKINFO = 0x00000100;
inline constexpr DWORD SLDF_HAS_EXP_SZ = 0x00000200;
inline constexpr DWORD SLDF_RUN_IN_SEPARATE = 0x00000400;
inline constexpr DWORD SLDF_HAS_LOGO3ID = 0x00000800;
inline constexpr DWORD SLDF_HAS_DARWINID = 0x00001000;
inline constexpr DWORD SLDF_RUNAS_USER = 0x00002000;
inline constexpr DWORD SLDF_HAS_EXP_ICON_SZ = 0x00004000;
inline constexpr DWORD SLDF_NO_PIDL_ALIAS = 0x00008000;
inline constexpr DWORD SLDF_FORCE_UNCNAME = 0x00010000;
inline constexpr DWORD SLDF_RUN_WITH_SHIMLAYER = 0x00020000;
inline constexpr DWORD SLDF_FORCE_NO_LINKTRACK = 0x00040000;
inline constexpr DWORD SLDF_ENABLE_TARGET_METADATA = 0x00080000;
inline constexpr DWORD SLDF_DISABLE_LINK_PATH_TRACKING = 0x00100000;
inline constexpr DWORD SLDF_DISABLE_KNOWNFOLDER_RELATIVE_TRACKING = 0x00200000;
inline constexpr DWORD SLDF_NO_KF_ALIAS = 0x00400000;
inline constexpr DWORD SLDF_ALLOW_LINK_TO_LINK = 0x00800000;
inline constexpr DWORD SLDF_UNALIAS_ON_SAVE = 0x01000000;
inline constexpr DWORD SLDF_PREFER_ENVIRONMENT_PATH = 0x02000000;
inline constexpr DWORD SLDF_KEEP_LOCAL_IDLIST_FOR_UNC_TARGET = 0x04000000;
inline constexpr DWORD SLDF_PERSIST_VOLUME_ID_RELATIVE = 0x08000000;

// Special folders (CSIDL).
inline constexpr DWORD CSIDL_WINDOWS = 0x24;
inline constexpr DWORD CSIDL_SYSTEM = 0x25;

// Network provider types.
inline constexpr DWORD WNNC_NET_LANMAN = 0x00020000;

// GetPath flags (SLGP_FLAGS).
inline constexpr DWORD SLGP_SHORTPATH = 0x1;
inline constexpr DWORD SLGP_UNCPRIORITY = 0x2;
inline constexpr DWORD SLGP_RAWPATH = 0x4;
inline constexpr DWORD SLGP_RELATIVEPRIORITY = 0x8;

// Show commands.
inline constexpr int SW_SHOWNORMAL = 1;

// Icon extractor output flags.
inline constexpr UINT GIL_NOTFILENAME = 0x0008;
inline constexpr UINT GIL_PERINSTANCE = 0x0002;
inline constexpr UINT GIL_PERCLASS = 0x0004;
