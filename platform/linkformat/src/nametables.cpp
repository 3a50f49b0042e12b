/*
 * Translates the numbers and GUIDs found in links into readable names, and folder identifiers into
 * their default locations. The small tables are searched row by row through Find, which Lookup and
 * LocationOf wrap to pick the name or the location; property keys are the exception, with a sorted
 * table and a binary search. An unknown key gives a null pointer, so callers need a fallback such
 * as the raw value. The texts returned belong to constant tables that last as long as the program,
 * so nobody frees them.
 */
#include "linkformat/nametables.h"

#include <algorithm>

#include "propertykeytable.h"

#include "platform/kernel32.h"
#include "platform/shelltypes.h"

namespace linkformat {

namespace {

// Taking the table by reference lets the compiler deduce its length, so it cannot be passed
// wrongly. Any row type with a `key` comparable to the argument will do. Rows may stand in any
// order, and with duplicate keys the first one wins.
template <class Row, std::size_t Count, class Key>
const Row* Find(const Row (&table)[Count], const Key& key)
{
    for (const Row& row : table)
        if (row.key == key)
            return &row;
    return nullptr;
}

// The result points into the row itself, which is sound because the tables are constants at
// namespace scope and not temporaries.
template <class Row, std::size_t Count, class Key>
const char* Lookup(const Row (&table)[Count], const Key& key)
{
    const Row* row = Find(table, key);
    return row ? row->name : nullptr;
}

template <class Row, std::size_t Count, class Key>
const char* LocationOf(const Row (&table)[Count], const Key& key)
{
    const Row* row = Find(table, key);
    // An empty location is turned into null, so a caller sees no difference between an unknown
    // folder and a known one without a fixed default. To tell them apart it must also ask for the
    // name.
    return row && row->location[0] != 0 ? row->location : nullptr;
}

// The rows hold their texts rather than pointers to them: a table of
// pointers is relocated, page by page, each time the program starts.
constexpr std::size_t MostNameBytes = 32;
// Both limits include the terminating NUL. The longest location, the common Administrative Tools
// folder, has 72 characters and needs 73 bytes; the longest names have 29 and need 30. A text that
// is too long for its array does not compile, so a new row may call for a larger limit.
constexpr std::size_t MostLocationBytes = 80;

// A folder's default location, written with environment variables; empty for
// a virtual folder, or one whose default differs between versions of Windows.
struct KnownFolderRow {
    // The field must be called `key` in all the row types, as Find compares it by that name.
    GUID key;
    char name[MostNameBytes];
    char location[MostLocationBytes];
};

// The same shape as KnownFolderRow with a number for the key, so that LocationOf works on both
// tables.
struct CsidlRow {
    DWORD key;
    char name[MostNameBytes];
    char location[MostLocationBytes];
};

// There is no location here, so these rows work with Lookup but would not compile with LocationOf.
struct NumberName {
    DWORD key;
    char name[MostNameBytes];
};

// The names are the system's internal ones, not what a user sees: the Documents folder is
// "Personal" here. The locations keep their environment variables unexpanded, because the link may
// come from another machine or user, whose values this one does not know. Folders such as
// RecycleBinFolder have no directory and thus an empty location.
constexpr KnownFolderRow KnownFolders[] = {
    {{0xB4BFCC3A, 0xDB2C, 0x424C, {0xB0, 0x29, 0x7F, 0xE9, 0x9A, 0x87, 0xC6, 0x41}}, "Desktop", "%USERPROFILE%\\Desktop"},
    {{0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}}, "Personal", "%USERPROFILE%\\Documents"},
    {{0x374DE290, 0x123F, 0x4565, {0x91, 0x64, 0x39, 0xC4, 0x92, 0x5E, 0x46, 0x7B}}, "Downloads", "%USERPROFILE%\\Downloads"},
    {{0x4BD8D571, 0x6D19, 0x48D3, {0xBE, 0x97, 0x42, 0x22, 0x20, 0x08, 0x0E, 0x43}}, "My Music", "%USERPROFILE%\\Music"},
    {{0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}}, "My Pictures", "%USERPROFILE%\\Pictures"},
    {{0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}}, "My Video", "%USERPROFILE%\\Videos"},
    {{0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}}, "Profile", "%USERPROFILE%"},
    {{0xDFDF76A2, 0xC82A, 0x4D63, {0x90, 0x6A, 0x56, 0x44, 0xAC, 0x45, 0x73, 0x85}}, "Public", "%PUBLIC%"},
    {{0x905E63B6, 0xC1BF, 0x494E, {0xB2, 0x9C, 0x65, 0xB7, 0x32, 0xD3, 0xD2, 0x1A}}, "ProgramFiles", "%ProgramFiles%"},
    {{0x7C5A40EF, 0xA0FB, 0x4BFC, {0x87, 0x4A, 0xC0, 0xF2, 0xE0, 0xB9, 0xFA, 0x8E}}, "ProgramFilesX86", "%ProgramFiles(x86)%"},
    {{0xF7F1ED05, 0x9F6D, 0x47A2, {0xAA, 0xAE, 0x29, 0xD3, 0x17, 0xC6, 0xF0, 0x66}}, "ProgramFilesCommon", "%ProgramFiles%\\Common Files"},
    {{0xF38BF404, 0x1D43, 0x42F2, {0x93, 0x05, 0x67, 0xDE, 0x0B, 0x28, 0xFC, 0x23}}, "Windows", "%SystemRoot%"},
    {{0x1AC14E77, 0x02E7, 0x4E5D, {0xB7, 0x44, 0x2E, 0xB1, 0xAE, 0x51, 0x98, 0xB7}}, "System", "%SystemRoot%\\System32"},
    {{0xD65231B0, 0xB2F1, 0x4857, {0xA4, 0xCE, 0xA8, 0xE7, 0xC6, 0xEA, 0x7D, 0x27}}, "SystemX86", ""},
    {{0xA77F5D77, 0x2E2B, 0x44C3, {0xA6, 0xA2, 0xAB, 0xA6, 0x01, 0x05, 0x4A, 0x51}}, "Programs", "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs"},
    {{0x0139D44E, 0x6AFE, 0x49F2, {0x86, 0x90, 0x3D, 0xAF, 0xCA, 0xE6, 0xFF, 0xB8}}, "Common Programs", "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs"},
    {{0x625B53C3, 0xAB48, 0x4EC1, {0xBA, 0x1F, 0xA1, 0xEF, 0x41, 0x46, 0xFC, 0x19}}, "Start Menu", "%APPDATA%\\Microsoft\\Windows\\Start Menu"},
    {{0xA4115719, 0xD62E, 0x491D, {0xAA, 0x7C, 0xE7, 0x4B, 0x8B, 0xE3, 0xB0, 0x67}}, "Common Start Menu", "%ProgramData%\\Microsoft\\Windows\\Start Menu"},
    {{0xB97D20BB, 0xF46A, 0x4C97, {0xBA, 0x10, 0x5E, 0x36, 0x08, 0x43, 0x08, 0x54}}, "Startup", "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {{0x82A5EA35, 0xD9CD, 0x47C5, {0x96, 0x29, 0xE1, 0x5D, 0x2F, 0x71, 0x4E, 0x6E}}, "Common Startup", "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {{0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}}, "AppData", "%APPDATA%"},
    {{0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}}, "Local AppData", "%LOCALAPPDATA%"},
    {{0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}}, "Common AppData", "%ProgramData%"},
    {{0xC4AA340D, 0xF20F, 0x4863, {0xAF, 0xEF, 0xF8, 0x7E, 0xF2, 0xE6, 0xBA, 0x25}}, "Common Desktop", "%PUBLIC%\\Desktop"},
    {{0xED4824AF, 0xDCE4, 0x45A8, {0x81, 0xE2, 0xFC, 0x79, 0x65, 0x08, 0x36, 0x34}}, "Common Documents", "%PUBLIC%\\Documents"},
    {{0x724EF170, 0xA42D, 0x4FEF, {0x9F, 0x26, 0xB6, 0x0E, 0x84, 0x6F, 0xBA, 0x4F}}, "Administrative Tools", "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools"},
    {{0xD0384E7D, 0xBAC3, 0x4797, {0x8F, 0x14, 0xCB, 0xA2, 0x29, 0xB3, 0x92, 0xB5}}, "Common Administrative Tools", "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools"},
    {{0xFD228CB7, 0xAE11, 0x4AE3, {0x86, 0x4C, 0x16, 0xF3, 0x91, 0x0A, 0xB8, 0xFE}}, "Fonts", "%SystemRoot%\\Fonts"},
    {{0x1777F761, 0x68AD, 0x4D8A, {0x87, 0xBD, 0x30, 0xB7, 0x59, 0xFA, 0x33, 0xDD}}, "Favorites", "%USERPROFILE%\\Favorites"},
    {{0x8983036C, 0x27C0, 0x404B, {0x8F, 0x08, 0x10, 0x2D, 0x10, 0xDC, 0xFD, 0x74}}, "SendTo", "%APPDATA%\\Microsoft\\Windows\\SendTo"},
    {{0x0762D272, 0xC50A, 0x4BB0, {0xA3, 0x82, 0x69, 0x7D, 0xCD, 0x72, 0x9B, 0x80}}, "UserProfiles", "%SystemDrive%\\Users"},
    {{0xF3CE0F7C, 0x4901, 0x4ACC, {0x86, 0x48, 0xD5, 0xD4, 0x4B, 0x04, 0xEF, 0x8F}}, "UsersFilesFolder", ""},
    {{0x0AC0837C, 0xBBF8, 0x452A, {0x85, 0x0D, 0x79, 0xD0, 0x8E, 0x66, 0x7C, 0xA7}}, "MyComputerFolder", ""},
    {{0xD20BEEC4, 0x5CA8, 0x4905, {0xAE, 0x3B, 0xBF, 0x25, 0x1E, 0xA0, 0x9B, 0x53}}, "NetworkPlacesFolder", ""},
    {{0x82A74AEB, 0xAEB4, 0x465C, {0xA0, 0x14, 0xD0, 0x97, 0xEE, 0x34, 0x6D, 0x63}}, "ControlPanelFolder", ""},
    {{0xB7534046, 0x3ECB, 0x4C18, {0xBE, 0x4E, 0x64, 0xCD, 0x4C, 0xB7, 0xD6, 0xAC}}, "RecycleBinFolder", ""},
    {{0x52A4F021, 0x7B75, 0x48A9, {0x9F, 0x6B, 0x4B, 0x87, 0xA2, 0x10, 0xBC, 0x8F}}, "Quick Launch", "%APPDATA%\\Microsoft\\Internet Explorer\\Quick Launch"},
    {{0x9E3995AB, 0x1F9C, 0x4F13, {0xB8, 0x27, 0x48, 0xB2, 0x4B, 0x6C, 0x71, 0x74}}, "User Pinned", "%APPDATA%\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned"},
    {{0xBFB9D5E0, 0xC6A9, 0x404C, {0xB2, 0xB2, 0xAE, 0x6D, 0xB6, 0xAF, 0x49, 0x68}}, "Links", "%USERPROFILE%\\Links"},
    {{0xAE50C081, 0xEBD2, 0x438A, {0x86, 0x55, 0x8A, 0x09, 0x2E, 0x34, 0x98, 0x7A}}, "Recent", "%APPDATA%\\Microsoft\\Windows\\Recent"},
    {{0x4C5C32FF, 0xBB9D, 0x43B0, {0xB5, 0xB4, 0x2D, 0x72, 0xE5, 0x4E, 0xAA, 0xA4}}, "SavedGames", "%USERPROFILE%\\Saved Games"},
    {{0xA63293E8, 0x664E, 0x48DB, {0xA0, 0x79, 0xDF, 0x75, 0x9E, 0x05, 0x09, 0xF7}}, "Templates", "%APPDATA%\\Microsoft\\Windows\\Templates"},
    {{0x1E87508D, 0x89C2, 0x42F0, {0x8A, 0x7E, 0x64, 0x5A, 0x0F, 0x50, 0xCA, 0x58}}, "AppsFolder", ""},
};

// A table row of a constant and its own name.
#define NAMED(constant) {constant, #constant}
// The # operator takes its argument before macro expansion, so the text is "CSIDL_DESKTOP" while
// the key becomes its number. Calling this through another macro would expand the argument first
// and put the number into the name.
#define FOLDER(constant, location) {constant, #constant, location}

// The older numeric identifiers of special folders. Several share a location with a row of
// KnownFolders, so a changed default has to be changed in both tables. CSIDL_DESKTOP and
// CSIDL_DESKTOPDIRECTORY are different numbers that have the same location here.
constexpr CsidlRow Csidls[] = {
    FOLDER(CSIDL_DESKTOP, "%USERPROFILE%\\Desktop"),
    FOLDER(CSIDL_INTERNET, ""),
    FOLDER(CSIDL_PROGRAMS, "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs"),
    FOLDER(CSIDL_CONTROLS, ""),
    FOLDER(CSIDL_PRINTERS, ""),
    FOLDER(CSIDL_PERSONAL, "%USERPROFILE%\\Documents"),
    FOLDER(CSIDL_FAVORITES, "%USERPROFILE%\\Favorites"),
    FOLDER(CSIDL_STARTUP, "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"),
    FOLDER(CSIDL_RECENT, "%APPDATA%\\Microsoft\\Windows\\Recent"),
    FOLDER(CSIDL_SENDTO, "%APPDATA%\\Microsoft\\Windows\\SendTo"),
    FOLDER(CSIDL_BITBUCKET, ""),
    FOLDER(CSIDL_STARTMENU, "%APPDATA%\\Microsoft\\Windows\\Start Menu"),
    FOLDER(CSIDL_MYMUSIC, "%USERPROFILE%\\Music"),
    FOLDER(CSIDL_MYVIDEO, "%USERPROFILE%\\Videos"),
    FOLDER(CSIDL_DESKTOPDIRECTORY, "%USERPROFILE%\\Desktop"),
    FOLDER(CSIDL_DRIVES, ""),
    FOLDER(CSIDL_NETWORK, ""),
    FOLDER(CSIDL_NETHOOD, "%APPDATA%\\Microsoft\\Windows\\Network Shortcuts"),
    FOLDER(CSIDL_FONTS, "%SystemRoot%\\Fonts"),
    FOLDER(CSIDL_TEMPLATES, "%APPDATA%\\Microsoft\\Windows\\Templates"),
    FOLDER(CSIDL_COMMON_STARTMENU, "%ProgramData%\\Microsoft\\Windows\\Start Menu"),
    FOLDER(CSIDL_COMMON_PROGRAMS, "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs"),
    FOLDER(CSIDL_COMMON_STARTUP, "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"),
    FOLDER(CSIDL_COMMON_DESKTOPDIRECTORY, "%PUBLIC%\\Desktop"),
    FOLDER(CSIDL_APPDATA, "%APPDATA%"),
    FOLDER(CSIDL_PRINTHOOD, "%APPDATA%\\Microsoft\\Windows\\Printer Shortcuts"),
    FOLDER(CSIDL_LOCAL_APPDATA, "%LOCALAPPDATA%"),
    FOLDER(CSIDL_ALTSTARTUP, ""),
    FOLDER(CSIDL_COMMON_ALTSTARTUP, ""),
    FOLDER(CSIDL_COMMON_FAVORITES, ""),
    FOLDER(CSIDL_INTERNET_CACHE, ""),
    FOLDER(CSIDL_COOKIES, ""),
    FOLDER(CSIDL_HISTORY, ""),
    FOLDER(CSIDL_COMMON_APPDATA, "%ProgramData%"),
    FOLDER(CSIDL_WINDOWS, "%SystemRoot%"),
    FOLDER(CSIDL_SYSTEM, "%SystemRoot%\\System32"),
    FOLDER(CSIDL_PROGRAM_FILES, "%ProgramFiles%"),
    FOLDER(CSIDL_MYPICTURES, "%USERPROFILE%\\Pictures"),
    FOLDER(CSIDL_PROFILE, "%USERPROFILE%"),
    FOLDER(CSIDL_SYSTEMX86, ""),
    FOLDER(CSIDL_PROGRAM_FILESX86, "%ProgramFiles(x86)%"),
    FOLDER(CSIDL_PROGRAM_FILES_COMMON, "%ProgramFiles%\\Common Files"),
    FOLDER(CSIDL_PROGRAM_FILES_COMMONX86, "%ProgramFiles(x86)%\\Common Files"),
    FOLDER(CSIDL_COMMON_TEMPLATES, "%ProgramData%\\Microsoft\\Windows\\Templates"),
    FOLDER(CSIDL_COMMON_DOCUMENTS, "%PUBLIC%\\Documents"),
    FOLDER(CSIDL_COMMON_ADMINTOOLS, "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools"),
    FOLDER(CSIDL_ADMINTOOLS, "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools"),
    FOLDER(CSIDL_CONNECTIONS, ""),
    FOLDER(CSIDL_COMMON_MUSIC, "%PUBLIC%\\Music"),
    FOLDER(CSIDL_COMMON_PICTURES, "%PUBLIC%\\Pictures"),
    FOLDER(CSIDL_COMMON_VIDEO, "%PUBLIC%\\Videos"),
    FOLDER(CSIDL_RESOURCES, "%SystemRoot%\\Resources"),
    FOLDER(CSIDL_RESOURCES_LOCALIZED, ""),
    FOLDER(CSIDL_COMMON_OEM_LINKS, ""),
    FOLDER(CSIDL_CDBURN_AREA, ""),
    FOLDER(CSIDL_COMPUTERSNEARME, ""),
};

// Just these three have names; another value, such as 0 for SW_HIDE, gives null. NewHeader starts
// with the first of them.
constexpr NumberName ShowCommands[] = {NAMED(SW_SHOWNORMAL), NAMED(SW_SHOWMAXIMIZED), NAMED(SW_SHOWMINNOACTIVE)};

// Zero is a real key here: it gives "DRIVE_UNKNOWN" and not null, so a missing drive type must be
// caught before the lookup.
constexpr NumberName DriveTypes[] = {
    NAMED(DRIVE_UNKNOWN), NAMED(DRIVE_NO_ROOT_DIR), NAMED(DRIVE_REMOVABLE), NAMED(DRIVE_FIXED),
    NAMED(DRIVE_REMOTE),  NAMED(DRIVE_CDROM),       NAMED(DRIVE_RAMDISK),
};

// The provider constants keep their number in the high word, for example 0x00020000 for
// WNNC_NET_LANMAN. The lookup compares all 32 bits, so a value with anything in the low word is
// not found.
constexpr NumberName NetworkProviders[] = {
    NAMED(WNNC_NET_MSNET),
    NAMED(WNNC_NET_LANMAN),
    NAMED(WNNC_NET_NETWARE),
    NAMED(WNNC_NET_VINES),
    NAMED(WNNC_NET_10NET),
    NAMED(WNNC_NET_LOCUS),
    NAMED(WNNC_NET_SUN_PC_NFS),
    NAMED(WNNC_NET_LANSTEP),
    NAMED(WNNC_NET_9TILES),
    NAMED(WNNC_NET_LANTASTIC),
    NAMED(WNNC_NET_AS400),
    NAMED(WNNC_NET_FTP_NFS),
    NAMED(WNNC_NET_PATHWORKS),
    NAMED(WNNC_NET_LIFENET),
    NAMED(WNNC_NET_POWERLAN),
    NAMED(WNNC_NET_BWNFS),
    NAMED(WNNC_NET_COGENT),
    NAMED(WNNC_NET_FARALLON),
    NAMED(WNNC_NET_APPLETALK),
    NAMED(WNNC_NET_INTERGRAPH),
    NAMED(WNNC_NET_SYMFONET),
    NAMED(WNNC_NET_CLEARCASE),
    NAMED(WNNC_NET_FRONTIER),
    NAMED(WNNC_NET_BMC),
    NAMED(WNNC_NET_DCE),
    NAMED(WNNC_NET_AVID),
    NAMED(WNNC_NET_DOCUSPACE),
    NAMED(WNNC_NET_MANGOSOFT),
    NAMED(WNNC_NET_SERNET),
    NAMED(WNNC_NET_RIVERFRONT1),
    NAMED(WNNC_NET_RIVERFRONT2),
    NAMED(WNNC_NET_DECORB),
    NAMED(WNNC_NET_PROTSTOR),
    NAMED(WNNC_NET_FJ_REDIR),
    NAMED(WNNC_NET_DISTINCT),
    NAMED(WNNC_NET_TWINS),
    NAMED(WNNC_NET_RDR2SAMPLE),
    NAMED(WNNC_NET_CSC),
    NAMED(WNNC_NET_3IN1),
    NAMED(WNNC_NET_EXTENDNET),
    NAMED(WNNC_NET_STAC),
    NAMED(WNNC_NET_FOXBAT),
    NAMED(WNNC_NET_YAHOO),
    NAMED(WNNC_NET_EXIFS),
    NAMED(WNNC_NET_DAV),
    NAMED(WNNC_NET_KNOWARE),
    NAMED(WNNC_NET_OBJECT_DIRE),
    NAMED(WNNC_NET_MASFAX),
    NAMED(WNNC_NET_HOB_NFS),
    NAMED(WNNC_NET_SHIVA),
    NAMED(WNNC_NET_IBMAL),
    NAMED(WNNC_NET_LOCK),
    NAMED(WNNC_NET_TERMSRV),
    NAMED(WNNC_NET_SRT),
    NAMED(WNNC_NET_QUINCY),
    NAMED(WNNC_NET_OPENAFS),
    NAMED(WNNC_NET_AVID1),
    NAMED(WNNC_NET_DFS),
    NAMED(WNNC_NET_KWNP),
    NAMED(WNNC_NET_ZENWORKS),
    NAMED(WNNC_NET_DRIVEONWEB),
    NAMED(WNNC_NET_VMWARE),
    NAMED(WNNC_NET_RSFX),
    NAMED(WNNC_NET_MFILES),
    NAMED(WNNC_NET_MS_NFS),
    NAMED(WNNC_NET_GOOGLE),
};

}  // namespace

// These are the fixed English names for display, in UTF-16, unlike the internal names above. Two
// classes can share one name, as the two for Network and the two for Control Panel do, so a name
// does not lead back to a single class. The array length is written out: a sixteenth row does not
// compile until it is raised, and raising it without adding a row leaves a zeroed one with a null
// name.
const ShellFolderName ShellFolderNames[15] = {
    {CLSID_MyComputer, u"This PC"},
    {CLSID_NetworkPlaces, u"Network"},
    {CLSID_NetworkExplorerFolder, u"Network"},
    {CLSID_RecycleBin, u"Recycle Bin"},
    {CLSID_ControlPanel, u"Control Panel"},
    {CLSID_ControlPanelCategories, u"Control Panel"},
    {CLSID_LibrariesFolder, u"Libraries"},
    {CLSID_QuickAccess, u"Quick access"},
    {CLSID_OneDrive, u"OneDrive"},
    {CLSID_Internet, u"Internet Explorer"},
    {CLSID_MyDocuments, u"Documents"},
    {CLSID_UsersFilesFolder, u"User's Files"},
    {CLSID_Printers, u"Printers"},
    {CLSID_HomeGroup, u"Homegroup"},
    {CLSID_NetworkConnections, u"Network Connections"},
};

// The attributes' names are their constants' without the prefix.
#define ATTRIBUTE(name) {FILE_ATTRIBUTE_##name, #name}
// The keys are single bits, in ascending order, and an attribute value may hold several of them:
// 0x21 is READONLY with ARCHIVE. A caller therefore has to test each row against the value instead
// of searching for an equal one. As above, the written length must match the number of rows.
const FileAttributeName FileAttributeNames[20] = {
    ATTRIBUTE(READONLY),
    ATTRIBUTE(HIDDEN),
    ATTRIBUTE(SYSTEM),
    ATTRIBUTE(DIRECTORY),
    ATTRIBUTE(ARCHIVE),
    ATTRIBUTE(DEVICE),
    ATTRIBUTE(NORMAL),
    ATTRIBUTE(TEMPORARY),
    ATTRIBUTE(SPARSE_FILE),
    ATTRIBUTE(REPARSE_POINT),
    ATTRIBUTE(COMPRESSED),
    ATTRIBUTE(OFFLINE),
    ATTRIBUTE(NOT_CONTENT_INDEXED),
    ATTRIBUTE(ENCRYPTED),
    ATTRIBUTE(INTEGRITY_STREAM),
    ATTRIBUTE(VIRTUAL),
    ATTRIBUTE(NO_SCRUB_DATA),
    ATTRIBUTE(RECALL_ON_OPEN),
    ATTRIBUTE(PINNED),
    ATTRIBUTE(RECALL_ON_DATA_ACCESS),
};

// Rows of this table call their key `folder`, so Find cannot be used and the search is spelled
// out. The first match wins and an unknown class gives null.
const char16_t* ShellFolderDisplayName(const GUID& folder)
{
    for (const ShellFolderName& row : ShellFolderNames)
        if (row.folder == folder)
            return row.displayName;
    return nullptr;
}

// GUIDs are compared whole, and a folder that is not in the table gives null, for instance one
// that an application registered itself.
const char* KnownFolderName(const GUID& folder) { return Lookup(KnownFolders, folder); }

// The number must be the bare identifier. Flag bits are not masked off, so 0x8005, which is
// CSIDL_PERSONAL with the create flag, is not found, while 5 is.
const char* CsidlName(DWORD csidl) { return Lookup(Csidls, csidl); }

// The text still holds its environment variables, so it can be shown as it is but has to be
// expanded before it is used as a path.
const char* KnownFolderLocation(const GUID& folder) { return LocationOf(KnownFolders, folder); }

// The same rules hold as for KnownFolderLocation: variables unexpanded, and null both for an
// unknown number and for a folder with an empty location.
const char* CsidlLocation(DWORD csidl) { return LocationOf(Csidls, csidl); }

// The binary search relies on PropertyKeys being sorted by KeyOrder, the same order that is passed
// to it. A row inserted out of place could make its own key, and others as well, impossible to
// find.
const char* PropertyKeyName(const GUID& formatId, DWORD id)
{
    const PropertyKeyRow* end = PropertyKeys + PropertyKeyCount;
    // The 0 in the row searched for only fills the place of the name offset, as the name is what
    // is being looked up.
    const PropertyKeyRow* row = std::lower_bound(PropertyKeys, end, PropertyKeyRow{formatId, id, 0}, KeyOrder);
    // The search stops at the first row that does not sort before the key, which may be a
    // different key or the end. The end test must come first, since there is no row to read there,
    // and then both halves of the key must match. Names lie in one shared block of characters, and
    // the row holds the offset of its own.
    return row != end && row->id == id && row->formatId == formatId ? PropertyKeyNames + row->nameOffset : nullptr;
}

// Null for a command outside the three rows does not mean a damaged link, as the header can store
// any 32-bit value.
const char* ShowCommandName(DWORD command) { return Lookup(ShowCommands, command); }

const char* DriveTypeName(DWORD type) { return Lookup(DriveTypes, type); }

// Null is the answer for a provider that is not listed, and a caller can then still show the
// number.
const char* NetworkProviderName(DWORD type) { return Lookup(NetworkProviders, type); }

}  // namespace linkformat
