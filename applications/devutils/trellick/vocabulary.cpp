#include "vocabulary.h"

#include "platform/msvcrt.h"
#include "platform/shelltypes.h"

// The blocks that the command line names, by their word.
const NumberName DataBlockNames[7] = {
#define DATA_BLOCK(signature, word, dumpName, inspectName) {signature, word},
#define DATA_BLOCK_UNNAMED(signature, dumpName, inspectName)
#include "linkformat/datablocks.def"
};

const NumberName LinkFlagNames[28] = {
    {SLDF_HAS_ID_LIST, "IDLIST"},
    {SLDF_HAS_LINK_INFO, "LINKINFO"},
    {SLDF_HAS_NAME, "NAME"},
    {SLDF_HAS_RELPATH, "RELPATH"},
    {SLDF_HAS_WORKINGDIR, "WORKINGDIR"},
    {SLDF_HAS_ARGS, "ARGS"},
    {SLDF_HAS_ICONLOCATION, "ICONLOCATION"},
    {SLDF_UNICODE, "UNICODE"},
    {SLDF_FORCE_NO_LINKINFO, "FORCE_NO_LINKINFO"},
    {SLDF_HAS_EXP_SZ, "EXP_SZ"},
    {SLDF_RUN_IN_SEPARATE, "RUN_IN_SEPARATE"},
    {SLDF_HAS_LOGO3ID, "LOGO3ID"},
    {SLDF_HAS_DARWINID, "DARWINID"},
    {SLDF_RUNAS_USER, "RUNAS_USER"},
    {SLDF_HAS_EXP_ICON_SZ, "EXP_ICON_SZ"},
    {SLDF_NO_PIDL_ALIAS, "NO_PIDL_ALIAS"},
    {SLDF_FORCE_UNCNAME, "FORCE_UNCNAME"},
    {SLDF_RUN_WITH_SHIMLAYER, "RUN_WITH_SHIMLAYER"},
    {SLDF_FORCE_NO_LINKTRACK, "FORCE_NO_LINKTRACK"},
    {SLDF_ENABLE_TARGET_METADATA, "ENABLE_TARGET_METADATA"},
    {SLDF_DISABLE_LINK_PATH_TRACKING, "DISABLE_LINK_PATH_TRACKING"},
    {SLDF_DISABLE_KNOWNFOLDER_RELATIVE_TRACKING, "DISABLE_KNOWNFOLDER_RELATIVE_TRACKING"},
    {SLDF_NO_KF_ALIAS, "NO_KF_ALIAS"},
    {SLDF_ALLOW_LINK_TO_LINK, "ALLOW_LINK_TO_LINK"},
    {SLDF_UNALIAS_ON_SAVE, "UNALIAS_ON_SAVE"},
    {SLDF_PREFER_ENVIRONMENT_PATH, "PREFER_ENVIRONMENT_PATH"},
    {SLDF_KEEP_LOCAL_IDLIST_FOR_UNC_TARGET, "KEEP_LOCAL_IDLIST_FOR_UNC_TARGET"},
    {SLDF_PERSIST_VOLUME_ID_RELATIVE, "PERSIST_VOLUME_ID_RELATIVE"},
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
