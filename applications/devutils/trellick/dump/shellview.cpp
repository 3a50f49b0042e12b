#include "shellview.h"

#include <string>

#include "idlistprinter.h"
#include "platform/msvcrt.h"
#include "platform/shell32.h"
#include "visibletext.h"

namespace {

constexpr int TextCapacity = 520;
constexpr int IconIndexNotSet = 123456789;

// The queries' shared text buffer. It is emptied before each query, so that a
// query that succeeds without writing it prints an empty text, and it is read
// only within its capacity.
struct TextBuffer {
    WCHAR text[TextCapacity];

    WCHAR* Clear()
    {
        text[0] = 0;
        return text;
    }
    std::u16string Visible() const { return VisibleWideBuffer(text, TextCapacity); }
};

void PrintTextQuery(const char* label, HRESULT result, const TextBuffer& buffer)
{
    if (FAILED(result))
        wprintf(u"%hs: %#x\n", label, result);
    else
        wprintf(u"%hs: %ls\n", label, buffer.Visible().c_str());
}

void PrintIDList(IShellLinkW* link)
{
    PIDLIST_ABSOLUTE list = nullptr;
    HRESULT result = link->GetIDList(&list);
    if (FAILED(result)) {
        wprintf(u"%hs: %#x\n", "GetIDList", result);
        return;
    }
    Dump(list, "GetIDList:");
    ILFree(list);
}

void PrintExtractedIconLocation(IShellLinkW* link, TextBuffer& buffer)
{
    IExtractIconW* extractor = nullptr;
    if (FAILED(link->QueryInterface(IID_IExtractIconW, reinterpret_cast<void**>(&extractor))))
        return;
    int index = IconIndexNotSet;
    UINT flags = 0;
    HRESULT result = extractor->GetIconLocation(0, buffer.Clear(), TextCapacity, &index, &flags);
    if (FAILED(result))
        wprintf(u"%hs: %#x %#.4x\n", "EI:GetIconLocation", result, flags);
    else
        wprintf(u"%hs: %#x %ls,%d %#.4x\n", "EI:GetIconLocation", result, buffer.Visible().c_str(), index, flags);
    extractor->Release();
}

}  // namespace

void PrintShellObjectView(IShellLinkW* link)
{
    TextBuffer buffer;
    wprintf(u"\n");
    PrintIDList(link);

    static constexpr BYTE pathFlags[] = {0, SLGP_SHORTPATH, SLGP_RAWPATH, SLGP_RELATIVEPRIORITY};
    for (BYTE flag : pathFlags) {
        unsigned flagValue = flag;
        HRESULT result = link->GetPath(buffer.Clear(), TextCapacity, nullptr, flagValue);
        if (FAILED(result))
            wprintf(u"GetPath(%#.2x): %#x\n", flagValue, result);
        else
            wprintf(u"GetPath(%#.2x): %ls\n", flagValue, buffer.Visible().c_str());
    }

    PrintTextQuery("GetWorkingDirectory", link->GetWorkingDirectory(buffer.Clear(), TextCapacity), buffer);
    PrintTextQuery("GetArguments", link->GetArguments(buffer.Clear(), TextCapacity), buffer);
    PrintTextQuery("GetDescription", link->GetDescription(buffer.Clear(), TextCapacity), buffer);

    int index = IconIndexNotSet;
    HRESULT result = link->GetIconLocation(buffer.Clear(), TextCapacity, &index);
    if (FAILED(result))
        wprintf(u"%hs: %#x\n", "GetIconLocation", result);
    else
        wprintf(u"%hs: %ls,%d\n", "GetIconLocation", buffer.Visible().c_str(), index);

    PrintExtractedIconLocation(link, buffer);
}
