/*
 * Holds the tables that pair data block signatures and link flag bits with names, and the number
 * parser that MapToNumber falls back on when a word equals no name in its table. The header
 * declares both tables with their row counts, so adding a row means changing the count there as
 * well.
 */
#include "vocabulary.h"

#include "platform/msvcrt.h"

const NumberName DataBlockNames[7] = {
    {0xA0000001, "SZ_LINK"},
    {0xA0000007, "SZ_ICON"},
    {0xA0000005, "SPECIALFOLDER"},
    {0xA0000003, "TRACKER"},
    {0xA0000009, "PROPERTYSTORAGE"},
    {0xA000000B, "KNOWNFOLDER"},
    {0xA000000C, "VISTAPIDL"},
};

// Row i holds the bit 1 << i, from bit 0 to bit 27 without a gap.
const NumberName LinkFlagNames[28] = {
    {0x00000001, "IDLIST"},
    {0x00000002, "LINKINFO"},
    {0x00000004, "NAME"},
    {0x00000008, "RELPATH"},
    {0x00000010, "WORKINGDIR"},
    {0x00000020, "ARGS"},
    {0x00000040, "ICONLOCATION"},
    {0x00000080, "UNICODE"},
    {0x00000100, "FORCE_NO_LINKINFO"},
    {0x00000200, "EXP_SZ"},
    {0x00000400, "RUN_IN_SEPARATE"},
    {0x00000800, "LOGO3ID"},
    {0x00001000, "DARWINID"},
    {0x00002000, "RUNAS_USER"},
    {0x00004000, "EXP_ICON_SZ"},
    {0x00008000, "NO_PIDL_ALIAS"},
    {0x00010000, "FORCE_UNCNAME"},
    {0x00020000, "RUN_WITH_SHIMLAYER"},
    {0x00040000, "FORCE_NO_LINKTRACK"},
    {0x00080000, "ENABLE_TARGET_METADATA"},
    {0x00100000, "DISABLE_LINK_PATH_TRACKING"},
    {0x00200000, "DISABLE_KNOWNFOLDER_RELATIVE_TRACKING"},
    {0x00400000, "NO_KF_ALIAS"},
    {0x00800000, "ALLOW_LINK_TO_LINK"},
    {0x01000000, "UNALIAS_ON_SAVE"},
    {0x02000000, "PREFER_ENVIRONMENT_PATH"},
    {0x04000000, "KEEP_LOCAL_IDLIST_FOR_UNC_TARGET"},
    {0x08000000, "PERSIST_VOLUME_ID_RELATIVE"},
};

unsigned int StrToNum(const WCHAR* text)
{
    WCHAR* end = nullptr;
    // A negative number keeps its bit pattern, so "-1" gives 0xFFFFFFFF. "0xA0000001" stops at
    // 0x7FFFFFFF here and gets its value from the second parse.
    unsigned int value = static_cast<unsigned int>(wcstol(text, &end, 0));
    // The signed parse stops at 0x7FFFFFFF; values up to 0xFFFFFFFF need the unsigned one.
    if (value == 0x7FFFFFFF)
        value = static_cast<unsigned int>(wcstoul(text, &end, 0));
    // The end pointer stays at the start when no digits were converted.
    if (end == text)
        return 0;
    return value;
}
