// Shell records: item ID lists, file information, data blocks, link flags.
#pragma once

#include "platform/types.h"

#pragma pack(push, 1)
// Records and constants shared by the code that reads, writes and prints shell links. Item lists
// and data blocks are variable-length byte data that starts with a size, so a reader checks that
// size before it touches the rest or steps onward. For a data block, the signature then tells
// which record the bytes hold. Some constant groups are bits to be masked and others are plain
// numbers to be compared, and mixing up the two gives false matches.
struct SHITEMID {
    WORD cb;       // size of the item in bytes, this field included
    BYTE abID[1];  // the item's data
};
// Names just the first item of a list. The next one starts cb bytes further on, and an item whose
// cb is 0 ends the list: items of 20 and 30 bytes plus the two-byte end make 52 bytes. With byte
// packing sizeof is 3, which is never the length of a real list, so use ILGetSize for that.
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
    // When an icon is requested, the caller owns this handle and must destroy it.
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    // The array length includes the terminator, which leaves MAX_PATH - 1 characters for the name.
    WCHAR szDisplayName[MAX_PATH];
    WCHAR szTypeName[80];
};

inline constexpr UINT SHGFI_DISPLAYNAME = 0x000000200;
// The path argument of SHGetFileInfoW is then an item list pointer cast to a string pointer, not
// text.
inline constexpr UINT SHGFI_PIDL = 0x000000008;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The size is split over two fields. Widen the high half to 64 bits before shifting it by 32,
    // or it is lost; high 1 and low 0 mean 4294967296 bytes.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    // Holds the reparse tag when FILE_ATTRIBUTE_REPARSE_POINT is set, and has no defined meaning
    // otherwise.
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    // Room for a short 8.3 name: 8 + 1 + 3 characters and the terminator need 13 of the 14. It is
    // empty when the file has no separate short name.
    WCHAR cAlternateFileName[14];
};

// The header of every extra data block of a link file.
struct DATABLOCK_HEADER {
    // Counts the whole block, these eight header bytes included, so adding it to the block's start
    // gives the next block. In a link file a value below 4 ends the chain; a reader that did not
    // stop there would take whatever follows for a block.
    DWORD cbSize;
    // Selects the record type, so check it together with the size before casting the header to a
    // larger record.
    DWORD dwSignature;
};
using LPDATABLOCK_HEADER = DATABLOCK_HEADER*;
using LPDBLIST = DATABLOCK_HEADER*;

// An extra data block that carries a path that may hold environment variables.
struct EXP_SZ_LINK {
    DWORD cbSize;
    DWORD dwSignature;
    // The same path is held twice, here in ANSI and below in UTF-16. Characters outside the code
    // page survive only in the wide copy, and a writer has to keep both in step.
    CHAR szTarget[MAX_PATH];
    WCHAR swzTarget[MAX_PATH];
};
// 4 + 4 + 260 + 260 * 2 = 788. The check depends on a two-byte WCHAR: with four-byte characters
// the record would be 1308 bytes and no longer match the block in a link file.
static_assert(sizeof(EXP_SZ_LINK) == 788);

// The special folder block: the CSIDL of a special folder and the byte offset,
// within the target list, of the first item below it.
struct EXP_SPECIAL_FOLDER {
    DWORD cbSize;
    DWORD dwSignature;
    DWORD idSpecialFolder;
    // If the items leading to the folder take 20 and 30 bytes, the offset is 50, where the next
    // item starts. It must fall on an item boundary, so it has to be recomputed when the target
    // list changes.
    DWORD cbOffset;
};
// Four DWORDs without padding, so the record can be laid directly over the bytes of the block.
static_assert(sizeof(EXP_SPECIAL_FOLDER) == 16);

// The block with this signature has the EXP_SZ_LINK layout.
inline constexpr DWORD EXP_SZ_LINK_SIG = 0xA0000001;
inline constexpr DWORD NT_CONSOLE_PROPS_SIG = 0xA0000002;
inline constexpr DWORD EXP_TRACKER_SIG = 0xA0000003;
inline constexpr DWORD NT_FE_CONSOLE_PROPS_SIG = 0xA0000004;
inline constexpr DWORD EXP_SPECIAL_FOLDER_SIG = 0xA0000005;
// Uses the same 788-byte layout as EXP_SZ_LINK, but its text is an installer identifier rather
// than a path.
inline constexpr DWORD EXP_DARWIN_ID_SIG = 0xA0000006;
// Also laid out like EXP_SZ_LINK, with the path of the icon file in place of the target.
inline constexpr DWORD EXP_SZ_ICON_SIG = 0xA0000007;
inline constexpr DWORD EXP_SHIM_SIG = 0xA0000008;
inline constexpr DWORD EXP_PROPERTYSTORAGE_SIG = 0xA0000009;
// 0xA000000A has no name here, so the low byte of a signature cannot serve as an index into a
// table without a gap.
inline constexpr DWORD EXP_KNOWN_FOLDER_SIG = 0xA000000B;
inline constexpr DWORD EXP_VISTA_ID_LIST_SIG = 0xA000000C;

// Link flags (SHELL_LINK_DATA_FLAGS).
inline constexpr DWORD SLDF_HAS_ID_LIST = 0x00000001;
// The low seven bits tell which optional parts follow the link header, and the parts are stored in
// the order of the bits. A reader must consume or skip each part that is present, or all later
// ones are read from the wrong place. A flag word of 0x8B means an ID list, link information, a
// relative path and Unicode strings.
inline constexpr DWORD SLDF_HAS_LINK_INFO = 0x00000002;
inline constexpr DWORD SLDF_HAS_NAME = 0x00000004;
inline constexpr DWORD SLDF_HAS_RELPATH = 0x00000008;
inline constexpr DWORD SLDF_HAS_WORKINGDIR = 0x00000010;
inline constexpr DWORD SLDF_HAS_ARGS = 0x00000020;
inline constexpr DWORD SLDF_HAS_ICONLOCATION = 0x00000040;
// Governs the stored strings: their length prefix counts characters, so with this bit a count of
// 10 takes 20 bytes, and without it 10 bytes of ANSI text. Reading it wrongly shifts everything
// after the first string.
inline constexpr DWORD SLDF_UNICODE = 0x00000080;
inline constexpr DWORD SLDF_FORCE_NO_LINKINFO = 0x00000100;
// Goes with a block signed EXP_SZ_LINK_SIG. Adding or removing the block without changing this bit
// leaves the flags and the data in disagreement.
inline constexpr DWORD SLDF_HAS_EXP_SZ = 0x00000200;
inline constexpr DWORD SLDF_RUN_IN_SEPARATE = 0x00000400;
inline constexpr DWORD SLDF_HAS_LOGO3ID = 0x00000800;
// Announces the EXP_DARWIN_ID_SIG block.
inline constexpr DWORD SLDF_HAS_DARWINID = 0x00001000;
inline constexpr DWORD SLDF_RUNAS_USER = 0x00002000;
// Announces the EXP_SZ_ICON_SIG block, which is separate from the plain icon location string
// marked by SLDF_HAS_ICONLOCATION.
inline constexpr DWORD SLDF_HAS_EXP_ICON_SZ = 0x00004000;
inline constexpr DWORD SLDF_NO_PIDL_ALIAS = 0x00008000;
inline constexpr DWORD SLDF_FORCE_UNCNAME = 0x00010000;
// Announces the EXP_SHIM_SIG block.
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
// The highest bit named here; a printer of flags that wants to lose nothing must show the four
// bits above it as a number.
inline constexpr DWORD SLDF_PERSIST_VOLUME_ID_RELATIVE = 0x08000000;

// Special folders (CSIDL).
inline constexpr DWORD CSIDL_WINDOWS = 0x24;
// Folder numbers are compared whole, never masked. The first two entries stand out of numerical
// order, so the list as written does not suit a binary search.
inline constexpr DWORD CSIDL_SYSTEM = 0x25;
// Zero is a real folder, so it cannot double as a mark for a missing one.
inline constexpr DWORD CSIDL_DESKTOP = 0x00;
inline constexpr DWORD CSIDL_INTERNET = 0x01;
inline constexpr DWORD CSIDL_PROGRAMS = 0x02;
inline constexpr DWORD CSIDL_CONTROLS = 0x03;
inline constexpr DWORD CSIDL_PRINTERS = 0x04;
inline constexpr DWORD CSIDL_PERSONAL = 0x05;
inline constexpr DWORD CSIDL_FAVORITES = 0x06;
inline constexpr DWORD CSIDL_STARTUP = 0x07;
inline constexpr DWORD CSIDL_RECENT = 0x08;
inline constexpr DWORD CSIDL_SENDTO = 0x09;
inline constexpr DWORD CSIDL_BITBUCKET = 0x0A;
inline constexpr DWORD CSIDL_STARTMENU = 0x0B;
// 0x0C is skipped, as are 0x0F, 0x32 to 0x34 and 0x3C further on; a lookup needs an answer for
// numbers without a name.
inline constexpr DWORD CSIDL_MYMUSIC = 0x0D;
inline constexpr DWORD CSIDL_MYVIDEO = 0x0E;
// The directory on disk that holds desktop files, as opposed to CSIDL_DESKTOP, the virtual root of
// the shell's namespace.
inline constexpr DWORD CSIDL_DESKTOPDIRECTORY = 0x10;
inline constexpr DWORD CSIDL_DRIVES = 0x11;
inline constexpr DWORD CSIDL_NETWORK = 0x12;
inline constexpr DWORD CSIDL_NETHOOD = 0x13;
inline constexpr DWORD CSIDL_FONTS = 0x14;
inline constexpr DWORD CSIDL_TEMPLATES = 0x15;
inline constexpr DWORD CSIDL_COMMON_STARTMENU = 0x16;
inline constexpr DWORD CSIDL_COMMON_PROGRAMS = 0x17;
inline constexpr DWORD CSIDL_COMMON_STARTUP = 0x18;
inline constexpr DWORD CSIDL_COMMON_DESKTOPDIRECTORY = 0x19;
inline constexpr DWORD CSIDL_APPDATA = 0x1A;
inline constexpr DWORD CSIDL_PRINTHOOD = 0x1B;
inline constexpr DWORD CSIDL_LOCAL_APPDATA = 0x1C;
inline constexpr DWORD CSIDL_ALTSTARTUP = 0x1D;
inline constexpr DWORD CSIDL_COMMON_ALTSTARTUP = 0x1E;
inline constexpr DWORD CSIDL_COMMON_FAVORITES = 0x1F;
inline constexpr DWORD CSIDL_INTERNET_CACHE = 0x20;
inline constexpr DWORD CSIDL_COOKIES = 0x21;
inline constexpr DWORD CSIDL_HISTORY = 0x22;
inline constexpr DWORD CSIDL_COMMON_APPDATA = 0x23;
inline constexpr DWORD CSIDL_PROGRAM_FILES = 0x26;
inline constexpr DWORD CSIDL_MYPICTURES = 0x27;
inline constexpr DWORD CSIDL_PROFILE = 0x28;
inline constexpr DWORD CSIDL_SYSTEMX86 = 0x29;
inline constexpr DWORD CSIDL_PROGRAM_FILESX86 = 0x2A;
inline constexpr DWORD CSIDL_PROGRAM_FILES_COMMON = 0x2B;
inline constexpr DWORD CSIDL_PROGRAM_FILES_COMMONX86 = 0x2C;
inline constexpr DWORD CSIDL_COMMON_TEMPLATES = 0x2D;
inline constexpr DWORD CSIDL_COMMON_DOCUMENTS = 0x2E;
inline constexpr DWORD CSIDL_COMMON_ADMINTOOLS = 0x2F;
inline constexpr DWORD CSIDL_ADMINTOOLS = 0x30;
inline constexpr DWORD CSIDL_CONNECTIONS = 0x31;
inline constexpr DWORD CSIDL_COMMON_MUSIC = 0x35;
inline constexpr DWORD CSIDL_COMMON_PICTURES = 0x36;
inline constexpr DWORD CSIDL_COMMON_VIDEO = 0x37;
inline constexpr DWORD CSIDL_RESOURCES = 0x38;
inline constexpr DWORD CSIDL_RESOURCES_LOCALIZED = 0x39;
inline constexpr DWORD CSIDL_COMMON_OEM_LINKS = 0x3A;
inline constexpr DWORD CSIDL_CDBURN_AREA = 0x3B;
inline constexpr DWORD CSIDL_COMPUTERSNEARME = 0x3D;

// Network provider types.
inline constexpr DWORD WNNC_NET_LANMAN = 0x00020000;
// Provider types are numbers kept in the high word, not bits: 0x00010000 | 0x00020000 equals
// WNNC_NET_NETWARE, so a mask test would confuse three providers. Compare the full value.
inline constexpr DWORD WNNC_NET_MSNET = 0x00010000;
inline constexpr DWORD WNNC_NET_NETWARE = 0x00030000;
inline constexpr DWORD WNNC_NET_VINES = 0x00040000;
inline constexpr DWORD WNNC_NET_10NET = 0x00050000;
inline constexpr DWORD WNNC_NET_LOCUS = 0x00060000;
inline constexpr DWORD WNNC_NET_SUN_PC_NFS = 0x00070000;
inline constexpr DWORD WNNC_NET_LANSTEP = 0x00080000;
inline constexpr DWORD WNNC_NET_9TILES = 0x00090000;
inline constexpr DWORD WNNC_NET_LANTASTIC = 0x000A0000;
inline constexpr DWORD WNNC_NET_AS400 = 0x000B0000;
inline constexpr DWORD WNNC_NET_FTP_NFS = 0x000C0000;
inline constexpr DWORD WNNC_NET_PATHWORKS = 0x000D0000;
inline constexpr DWORD WNNC_NET_LIFENET = 0x000E0000;
inline constexpr DWORD WNNC_NET_POWERLAN = 0x000F0000;
inline constexpr DWORD WNNC_NET_BWNFS = 0x00100000;
inline constexpr DWORD WNNC_NET_COGENT = 0x00110000;
inline constexpr DWORD WNNC_NET_FARALLON = 0x00120000;
inline constexpr DWORD WNNC_NET_APPLETALK = 0x00130000;
inline constexpr DWORD WNNC_NET_INTERGRAPH = 0x00140000;
inline constexpr DWORD WNNC_NET_SYMFONET = 0x00150000;
inline constexpr DWORD WNNC_NET_CLEARCASE = 0x00160000;
inline constexpr DWORD WNNC_NET_FRONTIER = 0x00170000;
inline constexpr DWORD WNNC_NET_BMC = 0x00180000;
inline constexpr DWORD WNNC_NET_DCE = 0x00190000;
inline constexpr DWORD WNNC_NET_AVID = 0x001A0000;
inline constexpr DWORD WNNC_NET_DOCUSPACE = 0x001B0000;
inline constexpr DWORD WNNC_NET_MANGOSOFT = 0x001C0000;
inline constexpr DWORD WNNC_NET_SERNET = 0x001D0000;
inline constexpr DWORD WNNC_NET_RIVERFRONT1 = 0x001E0000;
inline constexpr DWORD WNNC_NET_RIVERFRONT2 = 0x001F0000;
inline constexpr DWORD WNNC_NET_DECORB = 0x00200000;
inline constexpr DWORD WNNC_NET_PROTSTOR = 0x00210000;
inline constexpr DWORD WNNC_NET_FJ_REDIR = 0x00220000;
inline constexpr DWORD WNNC_NET_DISTINCT = 0x00230000;
inline constexpr DWORD WNNC_NET_TWINS = 0x00240000;
inline constexpr DWORD WNNC_NET_RDR2SAMPLE = 0x00250000;
inline constexpr DWORD WNNC_NET_CSC = 0x00260000;
inline constexpr DWORD WNNC_NET_3IN1 = 0x00270000;
// 0x00280000 has no name here, so dividing by 0x10000 does not give a gapless table index.
inline constexpr DWORD WNNC_NET_EXTENDNET = 0x00290000;
inline constexpr DWORD WNNC_NET_STAC = 0x002A0000;
inline constexpr DWORD WNNC_NET_FOXBAT = 0x002B0000;
inline constexpr DWORD WNNC_NET_YAHOO = 0x002C0000;
inline constexpr DWORD WNNC_NET_EXIFS = 0x002D0000;
inline constexpr DWORD WNNC_NET_DAV = 0x002E0000;
inline constexpr DWORD WNNC_NET_KNOWARE = 0x002F0000;
inline constexpr DWORD WNNC_NET_OBJECT_DIRE = 0x00300000;
inline constexpr DWORD WNNC_NET_MASFAX = 0x00310000;
inline constexpr DWORD WNNC_NET_HOB_NFS = 0x00320000;
inline constexpr DWORD WNNC_NET_SHIVA = 0x00330000;
inline constexpr DWORD WNNC_NET_IBMAL = 0x00340000;
inline constexpr DWORD WNNC_NET_LOCK = 0x00350000;
inline constexpr DWORD WNNC_NET_TERMSRV = 0x00360000;
inline constexpr DWORD WNNC_NET_SRT = 0x00370000;
inline constexpr DWORD WNNC_NET_QUINCY = 0x00380000;
inline constexpr DWORD WNNC_NET_OPENAFS = 0x00390000;
inline constexpr DWORD WNNC_NET_AVID1 = 0x003A0000;
inline constexpr DWORD WNNC_NET_DFS = 0x003B0000;
inline constexpr DWORD WNNC_NET_KWNP = 0x003C0000;
inline constexpr DWORD WNNC_NET_ZENWORKS = 0x003D0000;
inline constexpr DWORD WNNC_NET_DRIVEONWEB = 0x003E0000;
inline constexpr DWORD WNNC_NET_VMWARE = 0x003F0000;
inline constexpr DWORD WNNC_NET_RSFX = 0x00400000;
inline constexpr DWORD WNNC_NET_MFILES = 0x00410000;
inline constexpr DWORD WNNC_NET_MS_NFS = 0x00420000;
inline constexpr DWORD WNNC_NET_GOOGLE = 0x00430000;

// GetPath flags (SLGP_FLAGS).
inline constexpr DWORD SLGP_SHORTPATH = 0x1;
inline constexpr DWORD SLGP_UNCPRIORITY = 0x2;
// Asks for the path as stored, which may still hold environment variables; expand them before
// opening the file.
inline constexpr DWORD SLGP_RAWPATH = 0x4;
inline constexpr DWORD SLGP_RELATIVEPRIORITY = 0x8;

// Show commands.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
// Show commands are numbers: 3 contains the bit of SW_SHOWNORMAL but is a different command.
inline constexpr int SW_SHOWMAXIMIZED = 3;
// A link file stores one of these three commands, and other values are to be treated as
// SW_SHOWNORMAL.
inline constexpr int SW_SHOWMINNOACTIVE = 7;

// Icon extractor output flags.
inline constexpr UINT GIL_NOTFILENAME = 0x0008;
// The icon belongs to this one object, so it must not be reused for others of its class;
// GIL_PERCLASS states the opposite.
inline constexpr UINT GIL_PERINSTANCE = 0x0002;
inline constexpr UINT GIL_PERCLASS = 0x0004;
