#include "createtargetoptions.h"

#include "linkaccess.h"
#include "linkformat/idlist.h"
#include "platform/kernel32.h"
#include "platform/shell32.h"
#include "vocabulary.h"

namespace {

using ParseDisplayNameRoutine = HRESULT (*)(LPCWSTR, IBindCtx*, PIDLIST_ABSOLUTE*, SFGAOF, SFGAOF*);

// The shell's display-name parser, looked up by name each time; the module stays loaded.
HRESULT ParsePath(const WCHAR* path, PIDLIST_ABSOLUTE* list)
{
    FARPROC address = nullptr;
    if (HMODULE shell = LoadLibraryA("SHELL32"))
        address = GetProcAddress(shell, "SHParseDisplayName");
    if (address)
        return reinterpret_cast<ParseDisplayNameRoutine>(address)(path, nullptr, list, 0, nullptr);
    return SHILCreateFromPath(path, list, nullptr);
}

void HoldTargetList(CreateState& state, PIDLIST_ABSOLUTE list)
{
    ILFree(state.TargetList);
    state.TargetList = list;
}

DWORD SpecialFolderId(const WCHAR* word)
{
    const DWORD number = StrToNum(word);
    if (number != 0)
        return number;
    if (StrCmpIW(word, u"Windows") == 0)
        return CSIDL_WINDOWS;
    if (StrCmpIW(word, u"System") == 0)
        return CSIDL_SYSTEM;
    return 0;
}

// The byte offset of item number `items` (from 0) of the list, or the length
// of the whole list without its end marker when it has that many items or fewer.
DWORD ByteOffsetOfItem(PCIDLIST_ABSOLUTE list, DWORD items)
{
    DWORD offset = 0;
    if (!list)
        return offset;
    for (const linkformat::IdListItem& item : linkformat::IdListView(linkformat::BoundedBytes::SelfEnding(list))) {
        if (item.position == items)
            break;
        offset += item.Size();
    }
    return offset;
}

}  // namespace

HRESULT PidlOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position)
{
    bool simple = false;
    const WCHAR* path = TakeMarkedArgument(options, count, position, simple);

    PIDLIST_ABSOLUTE list = nullptr;
    if (simple) {
        list = SHSimpleIDListFromPath(path);
        if (!list)
            return E_FAIL;
    } else {
        const HRESULT result = ParsePath(path, &list);
        if (FAILED(result))
            return result;
        // A parser that reports success must hand back a list: no list is no target.
        if (!list)
            return E_FAIL;
    }
    HoldTargetList(state, list);

    const HRESULT result = state.Link->SetIDList(state.TargetList);
    if (SUCCEEDED(result))
        ++state.TargetCount;
    return result;
}

HRESULT SpecialFolderOffsetOption(CreateState& state, WCHAR** options, unsigned int, unsigned int& position)
{
    const WCHAR* folderWord = options[++position];
    const WCHAR* offsetWord = options[++position];

    EXP_SPECIAL_FOLDER block = {sizeof(EXP_SPECIAL_FOLDER), EXP_SPECIAL_FOLDER_SIG, 0, 0};
    block.idSpecialFolder = SpecialFolderId(folderWord);
    block.cbOffset = StrToNum(offsetWord);

    // A negative offset counts leading items of the target that the link holds now.
    if (static_cast<INT>(block.cbOffset) < 0) {
        PIDLIST_ABSOLUTE current = nullptr;
        if (state.Link->GetIDList(&current) == S_OK)
            HoldTargetList(state, current);
        if (state.TargetList)
            block.cbOffset = ByteOffsetOfItem(state.TargetList, 0u - block.cbOffset);
    }
    return AddDataBlock(state.Link, block);
}
