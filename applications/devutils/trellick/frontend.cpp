#include "frontend.h"

#include "argumentconversion.h"
#include "createcommand.h"
#include "dumpcommand.h"
#include "inspectcommand.h"
#include "linkaccess.h"
#include "platform/kernel32.h"
#include "platform/msvcrt.h"
#include "platform/ole32.h"
#include "platform/shlwapi.h"
#include "vocabulary.h"

namespace {

const char UsageText[] =
    "trellick <Create|Dump|RemoveDatablock> <LnkFile> [Options]\n"
    "\n"
    "Create Options:\n"
    "/Pidl <Path>\n"
    "/Path <TargetPath>\n"
    "/Icon <Path,Index>\n"
    "/Arguments <String>\n"
    "/RelativePath <LnkPath>\n"
    "/WorkingDir <Path>\n"
    "/Comment <String>\n"
    "/ShowCmd <Number>\n"
    "/SpecialFolderOffset <CSIDL> <Offset|-Count>\n"
    "/AddExp <TargetPath>\n"
    "/AddExpIcon <Path>\n"
    "/RemoveExpIcon\n"
    "/AddSLDF <Flag>\n"
    "/RemoveSLDF <Flag>\n";

constexpr DWORD MessageCapacity = 400;

}  // namespace

int wmain(int argc, WCHAR** argv)
{
    const HRESULT oleStarted = OleInitialize(nullptr);
    int result;
    if (argc < 2) {
        wprintf(u"%hs", UsageText);
        result = 0;
    } else if (argc == 2) {
        result = UsageError();
    } else if (StrCmpIW(argv[1], u"Inspect") == 0) {
        // Its records are the whole output: a file that fails says so in its record.
        result = InspectCommand(static_cast<unsigned int>(argc - 2), argv + 2);
    } else {
        const unsigned int count = static_cast<unsigned int>(argc - 3);
        if (StrCmpIW(argv[1], u"Dump") == 0)
            result = DumpCommand(argv[2]);
        else if (StrCmpIW(argv[1], u"Create") == 0)
            result = CreateCommand(argv[2], count, argv + 3);
        else if (StrCmpIW(argv[1], u"RemoveDatablock") == 0)
            result = RemoveDatablockCommand(argv[2], count, argv + 3);
        else
            result = static_cast<int>(ERROR_INVALID_PARAMETER);
        if (result != 0)
            result = ErrMsg(result);
    }
    if (SUCCEEDED(oleStarted))
        OleUninitialize();
    return result;
}

std::u16string SystemMessage(int code)
{
    WCHAR message[MessageCapacity];
    DWORD lookup = static_cast<DWORD>(code);
    for (;;) {
        // Put back on each turn, so a lookup that finds nothing leaves "?" as the answer.
        lstrcpynW(message, u"?", MessageCapacity);
        DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, lookup, 0,
                                      message, MessageCapacity, nullptr);
        if (length >= MessageCapacity)  // never trust a length past the buffer
            length = MessageCapacity - 1;
        if (length > 0) {
            // The message's own line break and trailing blanks would end the line twice.
            for (DWORD i = length; i > 0 && message[i - 1] <= 0x20; --i)
                message[i - 1] = 0;
            if (message[0] != 0)
                break;
        }
        // A Win32 failure wrapped in an HRESULT has the message of its Win32 code.
        if (HIWORD(lookup) != 0x8007)
            break;
        // 0x80070002 is looked up again as 2; the high word is then 0, so there is no third turn.
        lookup = LOWORD(lookup);
    }
    return message;
}

int UsageError()
{
    wprintf(u"%hs", UsageText);
    return static_cast<int>(ERROR_INVALID_PARAMETER);
}

int ErrMsg(int code)
{
    // Failure HRESULTs are negative and print as eight hex digits, Win32 codes as decimals. The
    // code is returned unchanged, so wmain can pass it on.
    wprintf(code < 0 ? u"Error 0x%.8X %s\n" : u"Error %d %s\n", code, SystemMessage(code).c_str());
    return code;
}

HRESULT RemoveDatablockCommand(const WCHAR* path, unsigned int count, WCHAR** names)
{
    if (!AreWellFormedWords(names, count))
        return E_INVALIDARG;
    IShellLinkW* link = nullptr;
    HRESULT result = Open(path, nullptr, &link, STGM_READWRITE);
    if (FAILED(result))
        return result;
    // From here on the link is owned, and each return must release it.
    if (count == 0) {
        link->Release();
        return E_INVALIDARG;
    }
    // Removals change only the loaded object; the file is written once, at the end.
    for (unsigned int i = 0; i < count; ++i) {
        const unsigned int signature = MapToNumber(names[i], DataBlockNames);
        // 0 means that the name is not in the table. Returning before Save leaves the file
        // untouched, even if earlier names were already removed from the object.
        if (signature == 0) {
            link->Release();
            return E_INVALIDARG;
        }
        result = RemoveDatablock(link, signature, 0, 0);
    }
    if (FAILED(result)) {
        link->Release();
        return result;
    }
    result = Save(link, path);
    link->Release();
    return result;
}

int ExitStatus(int result)
{
    // 0x80070057 gives 0x57, which is 87; 0x100 has a low byte of 0 and gives 1.
    const int low = result & 0xFF;
    return (low == 0 && result != 0) ? 1 : low;
}
