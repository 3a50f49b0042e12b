#include "createcommand.h"

#include "argumentconversion.h"
#include "createblockoptions.h"
#include "createsetteroptions.h"
#include "createstate.h"
#include "createtargetoptions.h"
#include "dumpcommand.h"
#include "forcedflags.h"
#include "linkaccess.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"
#include "platform/shell32.h"
#include "visibletext.h"

// Tried in this order. The options with the marker "/Force" need one word: the
// marker counts only when one more follows it.
const CreateOption CreateOptions[17] = {
    {u"/Pidl", 1, PidlOption},
    {u"/Path", 1, PathOption},
    {u"/Icon", 1, IconOption},
    {u"/Arguments", 1, ArgumentsOption},
    {u"/RelativePath", 1, RelativePathOption},
    {u"/WorkingDir", 1, WorkingDirOption},
    {u"/Comment", 1, CommentOption},
    {u"/ShowCmd", 1, ShowCmdOption},
    {u"/AddExp", 1, AddExpOption},
    {u"/AddExpIcon", 1, AddExpIconOption},
    {u"/RemoveExpIcon", 0, RemoveExpIconOption},
    {u"/SpecialFolderOffset", 2, SpecialFolderOffsetOption},
    {u"/RemoveDatablock", 1, RemoveDatablockOption},
    {u"/AddSLDF", 1, AddSLDFOption},
    {u"/RemoveSLDF", 1, RemoveSLDFOption},
    {u"/Dump", 0, DumpOption},
    {u"/ForceCreate", 0, ForceCreateOption},
};

namespace {

const CreateOption* FindOption(WCHAR** options, unsigned int count, unsigned int position)
{
    const unsigned int following = count - position - 1;
    for (const CreateOption& option : CreateOptions)
        if (StrCmpIW(options[position], option.Word) == 0 && following >= option.WordsNeeded)
            return &option;
    return nullptr;
}

// Applies the option words in order; the first failing step ends the loop.
HRESULT ApplyOptions(CreateState& state, WCHAR** options, unsigned int count)
{
    HRESULT result = S_OK;
    for (unsigned int position = 0; position < count && SUCCEEDED(result); ++position) {
        const CreateOption* option = FindOption(options, count, position);
        if (!option) {
            wprintf(u"%hsUnable to parse \"%ls\"!\n", "Error: ", VisibleWideString(options[position]).c_str());
            return E_INVALIDARG;
        }
        result = option->Handler(state, options, count, position);
    }
    return result;
}

// Saves the link, with the chosen flags forced into its header in the same
// save, and dumps the file on request.
HRESULT SaveLink(const CreateState& state, const WCHAR* path)
{
    if (state.TargetCount == 0)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    HRESULT result = S_OK;
    if ((state.ForceSetFlags | state.ForceClearFlags) != 0)
        result = ForceLinkFlags(state.Link, state.ForceSetFlags, state.ForceClearFlags);
    if (SUCCEEDED(result))
        result = Save(state.Link, path);
    if (SUCCEEDED(result) && state.DumpCount != 0)
        DumpCommand(path);
    return result;
}

}  // namespace

HRESULT CreateCommand(const WCHAR* path, unsigned int count, WCHAR** options)
{
    CreateState state;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(&state.Link));
    if (FAILED(result))
        return result;

    if (count == 0)
        result = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    else if (!AreWellFormedWords(options, count))
        result = E_INVALIDARG;
    else {
        result = ApplyOptions(state, options, count);
        if (SUCCEEDED(result))
            result = SaveLink(state, path);
    }

    state.Link->Release();
    ILFree(state.TargetList);
    return result;
}
