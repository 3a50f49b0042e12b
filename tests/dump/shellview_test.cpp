// The shell-object pass: one line a query, against the real link object, and
// against an object whose answers the test chooses (failures, untouched outputs).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "linkfixture.h"
#include "platform/shellinterfaces.h"
#include "shellview.h"

namespace dumptest {
namespace {

constexpr unsigned long WORKINGDIR = 0x10, ARGS = 0x20, NAME = 0x4, ICONLOCATION = 0x40, UNICODE = 0x80;

TEST(ShellObjectPass, RealObjectWithoutTarget)
{
    HeaderFields fields;
    fields.flags = NAME | WORKINGDIR | ARGS | ICONLOCATION | UNICODE;
    fields.iconIndex = 5;
    const Bytes file = Header(fields) + WideSection("d\tx") + WideSection("C:\\w") + WideSection("-a") +
                       WideSection("i.ico") + TerminalBlock();
    const DumpRun run = DumpBytes(file);
    ASSERT_TRUE(run.shellPassRan) << run.raw;
    EXPECT_EQ(run.result, 0);
    const std::string expected =
        "GetIDList: [Desktop (NULL)]\n"
        "GetPath(00): \n"
        "GetPath(0x01): \n"
        "GetPath(0x04): \n"
        "GetPath(0x08): \n"
        "GetWorkingDirectory: C:\\w\n"
        "GetArguments: -a\n"
        "GetDescription: d\\x{09}x\n"
        "GetIconLocation: i.ico,5\n"
        // The object's extractor gives the link's own icon, per instance.
        "EI:GetIconLocation: 0 i.ico,5 0x0002\n";
    EXPECT_EQ(run.shell, expected);
}

TEST(ShellObjectPass, ObjectThatDoesNotLoadEndsTheOutput)
{
    // 80 bytes that are no link: the raw pass prints the header, and the result
    // is the load's failure.
    Bytes file = Header(0) + TerminalBlock();
    file[0] = 0x50;
    const DumpRun run = DumpBytes(file);
    EXPECT_FALSE(run.shellPassRan);
    EXPECT_LT(run.result, 0);
    EXPECT_EQ(run.raw.rfind("Flags=00000000\n", 0), 0u);
}

// A link object whose queries give chosen results, and which writes nothing
// into the caller's buffers or index.
class ScriptedLink : public IShellLinkW, public IExtractIconW {
public:
    std::map<std::string, HRESULT> results;
    bool offersExtractor = true;
    std::u16string text;  // written with its NUL by a successful text query when not empty
    UINT extractorFlags = 0;
    int references = 0;  // taken by QueryInterface beyond the caller's own

    HRESULT Result(const std::string& name) const
    {
        auto found = results.find(name);
        return found == results.end() ? S_OK : found->second;
    }
    HRESULT Text(const std::string& name, LPWSTR buffer, int capacity)
    {
        HRESULT result = Result(name);
        if (SUCCEEDED(result) && !text.empty() && static_cast<int>(text.size()) <= capacity) {
            std::copy(text.begin(), text.end(), buffer);
            if (static_cast<int>(text.size()) < capacity)
                buffer[text.size()] = 0;  // a text that fills the buffer has no room for its NUL
        }
        return result;
    }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IExtractIconW && offersExtractor) {
            *object = static_cast<IExtractIconW*>(this);
            ++references;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    ULONG Release() override { return static_cast<ULONG>(--references); }
    HRESULT GetPath(LPWSTR file, int capacity, WIN32_FIND_DATAW*, DWORD flags) override
    {
        return Text("GetPath" + std::to_string(flags), file, capacity);
    }
    HRESULT GetIDList(PIDLIST_ABSOLUTE* list) override
    {
        *list = nullptr;
        return Result("GetIDList");
    }
    HRESULT SetIDList(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
    HRESULT GetDescription(LPWSTR name, int capacity) override { return Text("GetDescription", name, capacity); }
    HRESULT SetDescription(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetWorkingDirectory(LPWSTR dir, int capacity) override { return Text("GetWorkingDirectory", dir, capacity); }
    HRESULT SetWorkingDirectory(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetArguments(LPWSTR args, int capacity) override { return Text("GetArguments", args, capacity); }
    HRESULT SetArguments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetHotkey(WORD*) override { return E_NOTIMPL; }
    HRESULT SetHotkey(WORD) override { return E_NOTIMPL; }
    HRESULT GetShowCmd(int*) override { return E_NOTIMPL; }
    HRESULT SetShowCmd(int) override { return E_NOTIMPL; }
    HRESULT GetIconLocation(LPWSTR iconPath, int capacity, int*) override
    {
        return Text("GetIconLocation", iconPath, capacity);
    }
    HRESULT SetIconLocation(LPCWSTR, int) override { return E_NOTIMPL; }
    HRESULT SetRelativePath(LPCWSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT Resolve(HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT SetPath(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetIconLocation(UINT, LPWSTR iconFile, UINT capacity, int*, UINT* flags) override
    {
        *flags = extractorFlags;
        return Text("EI", iconFile, static_cast<int>(capacity));
    }
    HRESULT Extract(LPCWSTR, UINT, HICON*, HICON*, UINT) override { return E_NOTIMPL; }
};

// The pass's output; the pass leaves the link's references as it found them
// (the extractor is released, the link itself is its caller's).
std::string View(ScriptedLink& link)
{
    const std::string out = testsupport::CaptureStdout([&] { PrintShellObjectView(&link); });
    EXPECT_EQ(link.references, 0);
    return out;
}

// Success codes other than 0 still print the success lines; only the
// extractor's line shows the code.
TEST(ShellObjectLines, UntouchedOutputsShowEmptyTextAndTheIndexSentinel)
{
    ScriptedLink link;
    for (const char* name : {"GetIDList", "GetPath0", "GetPath1", "GetPath4", "GetPath8", "GetWorkingDirectory",
                             "GetArguments", "GetDescription", "GetIconLocation", "EI"})
        link.results[name] = S_FALSE;
    EXPECT_EQ(View(link),
              "\n"
              "GetIDList: [Desktop (NULL)]\n"
              "GetPath(00): \n"
              "GetPath(0x01): \n"
              "GetPath(0x04): \n"
              "GetPath(0x08): \n"
              "GetWorkingDirectory: \n"
              "GetArguments: \n"
              "GetDescription: \n"
              "GetIconLocation: ,123456789\n"
              "EI:GetIconLocation: 0x1 ,123456789 0000\n");
}

TEST(ShellObjectLines, FailuresPrintTheirResultAndThePassGoesOn)
{
    ScriptedLink link;
    for (const char* name : {"GetIDList", "GetPath0", "GetPath1", "GetPath4", "GetPath8", "GetWorkingDirectory",
                             "GetArguments", "GetDescription", "GetIconLocation"})
        link.results[name] = E_FAIL;
    link.results["EI"] = E_INVALIDARG;
    link.extractorFlags = 0x0A;
    EXPECT_EQ(View(link),
              "\n"
              "GetIDList: 0x80004005\n"
              "GetPath(00): 0x80004005\n"
              "GetPath(0x01): 0x80004005\n"
              "GetPath(0x04): 0x80004005\n"
              "GetPath(0x08): 0x80004005\n"
              "GetWorkingDirectory: 0x80004005\n"
              "GetArguments: 0x80004005\n"
              "GetDescription: 0x80004005\n"
              "GetIconLocation: 0x80004005\n"
              "EI:GetIconLocation: 0x80070057 0x000a\n");
}

TEST(ShellObjectLines, NoExtractorNoLine)
{
    ScriptedLink link;
    link.offersExtractor = false;
    const std::string out = View(link);
    EXPECT_EQ(out.find("EI:"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 28), "GetIconLocation: ,123456789\n");
}

TEST(ShellObjectLines, TextsAreEscapedAndBoundedByTheBuffer)
{
    ScriptedLink link;
    link.text = u"a\u001b[0m\u0085";
    const std::string out = View(link);
    EXPECT_NE(out.find("GetPath(0x08): a\\x{1B}[0m\\x{85}\n"), std::string::npos) << out;
    EXPECT_NE(out.find("EI:GetIconLocation: 0 a\\x{1B}[0m\\x{85},123456789 0000\n"), std::string::npos) << out;
    // The edges of the two control ranges: 0x01-0x1F and 0x7F-0x9F.
    link.text = u"\u0001\u001f \u007f\u0080\u009f\u00a0";
    const std::string edges = View(link);
    EXPECT_NE(edges.find("GetPath(0x08): \\x{01}\\x{1F} \\x{7F}\\x{80}\\x{9F}\u00a0\n"), std::string::npos) << edges;

    // A buffer filled to its capacity without a NUL is printed up to its end.
    link.text = std::u16string(520, u'z');
    const std::string full = View(link);
    EXPECT_NE(full.find("GetArguments: " + std::string(520, 'z') + "<cut>\n"), std::string::npos);
}

}  // namespace
}  // namespace dumptest
