// Allocation failures inside the platform's objects: every call is run with
// its 1st, 2nd, ... allocation failing until it gets through. No exception
// leaves the object, a failed call gives E_OUTOFMEMORY, writes none of its
// outputs and leaves the object as it was, and the object then still works.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "failingallocator.h"
#include "linkbuild.h"
#include "platform/shell32.h"
#include "shelllinkobject.h"

namespace {

using namespace linkobject;
using testsupport::ReadBytes;
using testsupport::RunTrellick;
using testsupport::TempDir;

constexpr long MostAllocations = 100000;  // far more than any call here makes
constexpr unsigned long EnvironmentSignature = 0xA0000001, ConsoleCodePageSignature = 0xA0000004;

// The two links the calls start from and load: made by trellick itself, with
// a target, strings and data blocks.
class Links {
public:
    Links()
    {
        Make(first_, {"/Path", "C:\\Tools\\first.exe", "/Arguments", "-a", "/Comment", "first", "/Icon",
                      "C:\\i.ico,2", "/AddExp", "%ProgramFiles%\\first.exe"});
        Make(second_, {"/Path", "\\\\server\\share\\second.exe", "/WorkingDir", "C:\\w", "/AddExpIcon",
                       "%SystemRoot%\\s.ico"});
    }
    const path& First() const { return first_; }
    const path& Second() const { return second_; }

private:
    void Make(path& file, std::vector<std::string> options)
    {
        file = dir_ / (std::to_string(options.size()) + ".lnk");
        options.insert(options.begin(), {"Create", file.string()});
        testsupport::RunResult run = RunTrellick(options);
        EXPECT_EQ(run.exitCode, 0) << run.out;
    }
    TempDir dir_;
    path first_, second_;
};

// One link object loaded from the first link, its interfaces, the arguments
// of the calls (made before any allocation is to fail), and the outputs that
// the calls write, which start as marks that no call writes.
struct Subject {
    explicit Subject(const Links& links)
        : link(NewLink()), persistStream(Query<IPersistStream>(link.get(), IID_IPersistStream)),
          persistFile(Query<IPersistFile>(link.get(), IID_IPersistFile)),
          dataList(Query<IShellLinkDataList>(link.get(), IID_IShellLinkDataList)),
          extractIcon(Query<IExtractIconW>(link.get(), IID_IExtractIconW)), second(Wide(links.Second())),
          out(Wide(dir / "out.lnk"))
    {
        EXPECT_EQ(persistFile->Load(Wide(links.First()).c_str(), STGM_READ), S_OK);
        EXPECT_EQ(SHCreateStreamOnFileW(Wide(dir / "stream.out").c_str(), STGM_CREATE | STGM_WRITE, stream.put()), S_OK);
        std::memset(text, 0x5A, sizeof text);
        std::memset(&find, 0x5A, sizeof find);
        EXPECT_EQ(SHParseDisplayName(u"C:\\Parsed\\list.txt", nullptr, &parsed, 0, nullptr), S_OK);
        testsupport::PutU32(consoleBlock, 12);
        testsupport::PutU32(consoleBlock, ConsoleCodePageSignature);
        testsupport::PutU32(consoleBlock, 932);
        testsupport::PutU32(environmentBlock, 788);
        testsupport::PutU32(environmentBlock, EnvironmentSignature);
        testsupport::PutText(environmentBlock, "%TEMP%\\x.exe");
        environmentBlock.resize(788, 0);
        consoleBlock = linkbuild::AsRecord(consoleBlock);
        environmentBlock = linkbuild::AsRecord(environmentBlock);
    }
    ~Subject()
    {
        ILFree(parsed);
        ILFree(reinterpret_cast<PUIDLIST_RELATIVE>(list));
        SHFree(block);
        SHFree(name);
    }

    TempDir dir;
    Ref<IShellLinkW> link;
    Ref<IPersistStream> persistStream;
    Ref<IPersistFile> persistFile;
    Ref<IShellLinkDataList> dataList;
    Ref<IExtractIconW> extractIcon;
    Ref<IStream> stream;  // what Save to a stream writes to
    std::u16string second, out;
    PIDLIST_ABSOLUTE parsed = nullptr;
    Bytes consoleBlock, environmentBlock;

    WCHAR text[2 * MAX_PATH];
    WIN32_FIND_DATAW find;
    int index = -7;
    UINT flags = 7;
    ULARGE_INTEGER size{7};
    PIDLIST_ABSOLUTE list = nullptr;
    void* block = nullptr;
    LPOLESTR name = nullptr;
};

// A text buffer that the call may have written: its text, or a mark when
// it is as the subject made it.
std::string BufferText(const WCHAR* buffer, std::size_t capacity)
{
    for (std::size_t index = 0; index < capacity; ++index)
        if (buffer[index] != 0x5A5A)
            return "\"" + testsupport::U8(std::u16string(buffer, std::char_traits<WCHAR>::length(buffer))) + "\"";
    return "untouched";
}

// A file's size and a digest of its bytes.
std::string FileText(const path& file)
{
    const Bytes bytes = ReadBytes(file);
    return std::to_string(bytes.size()) + " bytes #" +
           std::to_string(std::hash<std::string>()(std::string(bytes.begin(), bytes.end())));
}

// What a call wrote: every output of the subject and the files it may save.
std::string Outputs(const Subject& s)
{
    std::string outputs = "text " + BufferText(s.text, std::size(s.text));
    outputs += ", find " + BufferText(s.find.cFileName, std::size(s.find.cFileName));
    outputs += ", index " + std::to_string(s.index) + ", flags " + std::to_string(s.flags) + ", size " +
               std::to_string(s.size.QuadPart);
    if (s.list)
        outputs += ", list of " + std::to_string(ILGetSize(s.list));
    if (s.block)
        outputs += ", block of " + std::to_string(*static_cast<const DWORD*>(s.block));
    if (s.name)
        outputs += ", name " + testsupport::U8(s.name);
    outputs += ", stream " + FileText(s.dir / "stream.out");
    if (testsupport::fs::exists(s.dir / "out.lnk"))
        outputs += ", file " + FileText(s.dir / "out.lnk");
    return outputs;
}

// What the object holds: the file it saves, whether it is dirty, its current file.
std::string State(Subject& s)
{
    TempDir dir;
    const path file = dir / "state.lnk";
    IStream* stream = nullptr;
    EXPECT_EQ(SHCreateStreamOnFileW(Wide(file).c_str(), STGM_CREATE | STGM_WRITE, &stream), S_OK);
    EXPECT_EQ(s.persistStream->Save(stream, FALSE), S_OK);
    stream->Release();
    LPOLESTR current = nullptr;
    s.persistFile->GetCurFile(&current);
    std::string name = current ? testsupport::U8(current) : "";
    SHFree(current);
    // Each subject saves in a folder of its own.
    if (name.rfind(s.dir.path().string(), 0) == 0)
        name = "<folder>" + name.substr(s.dir.path().string().size());
    return FileText(file) + (s.persistStream->IsDirty() == S_OK ? ", dirty, " : ", clean, ") + name;
}

struct Call {
    const char* name;
    bool allocates;  // else no allocation of its can fail
    std::function<HRESULT(Subject&)> run;
};

HRESULT LoadFromStream(Subject& s)
{
    IStream* stream = nullptr;
    HRESULT result = SHCreateStreamOnFileW(s.second.c_str(), STGM_READ, &stream);
    if (FAILED(result))
        return result;
    result = s.persistStream->Load(stream);
    stream->Release();
    return result;
}

const Call Calls[] = {
    {"Load from a stream", true, LoadFromStream},
    {"Load from a file", true, [](Subject& s) { return s.persistFile->Load(s.second.c_str(), STGM_READ); }},
    {"Save to a stream", true, [](Subject& s) { return s.persistStream->Save(s.stream.get(), TRUE); }},
    {"Save to a file", true, [](Subject& s) { return s.persistFile->Save(s.out.c_str(), TRUE); }},
    {"GetSizeMax", true, [](Subject& s) { return s.persistStream->GetSizeMax(&s.size); }},
    {"GetCurFile", true, [](Subject& s) { return s.persistFile->GetCurFile(&s.name); }},
    {"SetPath", true, [](Subject& s) { return s.link->SetPath(u"C:\\Program Files\\Tool\\tool.exe"); }},
    {"SetPath UNC", true, [](Subject& s) { return s.link->SetPath(u"\\\\host\\share\\dir\\file.txt"); }},
    {"SetIDList", true, [](Subject& s) { return s.link->SetIDList(s.parsed); }},
    {"GetIDList", true, [](Subject& s) { return s.link->GetIDList(&s.list); }},
    {"GetPath", true, [](Subject& s) { return s.link->GetPath(s.text, MAX_PATH, &s.find, 0); }},
    {"GetPath raw", true, [](Subject& s) { return s.link->GetPath(s.text, MAX_PATH, &s.find, SLGP_RAWPATH); }},
    {"GetPath short", true, [](Subject& s) { return s.link->GetPath(s.text, MAX_PATH, nullptr, SLGP_SHORTPATH); }},
    {"GetDescription", false, [](Subject& s) { return s.link->GetDescription(s.text, MAX_PATH); }},
    {"SetDescription", true, [](Subject& s) { return s.link->SetDescription(u"a new description"); }},
    {"GetArguments", false, [](Subject& s) { return s.link->GetArguments(s.text, MAX_PATH); }},
    {"SetArguments", true, [](Subject& s) { return s.link->SetArguments(u"--new arguments"); }},
    {"SetWorkingDirectory", true, [](Subject& s) { return s.link->SetWorkingDirectory(u"D:\\work\\folder"); }},
    {"SetRelativePath", true, [](Subject& s) { return s.link->SetRelativePath(u"..\\Tools\\first.exe", 0); }},
    {"GetIconLocation", false, [](Subject& s) { return s.link->GetIconLocation(s.text, MAX_PATH, &s.index); }},
    {"SetIconLocation", true, [](Subject& s) { return s.link->SetIconLocation(u"C:\\other.ico", 4); }},
    {"AddDataBlock new", true, [](Subject& s) { return s.dataList->AddDataBlock(s.consoleBlock.data()); }},
    {"AddDataBlock replacing", true, [](Subject& s) { return s.dataList->AddDataBlock(s.environmentBlock.data()); }},
    {"RemoveDataBlock", false, [](Subject& s) { return s.dataList->RemoveDataBlock(EnvironmentSignature); }},
    {"CopyDataBlock", true, [](Subject& s) { return s.dataList->CopyDataBlock(EnvironmentSignature, &s.block); }},
    {"ExtractIcon GetIconLocation", false,  // the link's own icon location, copied as it is
     [](Subject& s) { return s.extractIcon->GetIconLocation(0, s.text, MAX_PATH, &s.index, &s.flags); }},
};

// Runs the call with its allocation number `failingCall` failing; false when
// the call made fewer allocations, so that none failed.
bool RunFailing(const Call& call, Subject& subject, long failingCall, HRESULT& result)
{
    FailingAllocation failing(failingCall);
    try {
        result = call.run(subject);
    } catch (...) {
        ADD_FAILURE() << "an exception left the call at allocation " << failingCall;
        result = E_UNEXPECTED;
    }
    return failing.Failed();
}

TEST(AllocationFailure, EveryCallFailsCleanlyAndTheObjectStillWorks)
{
    const Links links;
    for (const Call& call : Calls) {
        SCOPED_TRACE(call.name);
        // The call as it runs with memory to spare.
        HRESULT expected;
        std::string expectedOutputs, expectedState;
        {
            Subject subject(links);
            expected = call.run(subject);
            expectedOutputs = Outputs(subject);
            expectedState = State(subject);
        }
        long failures = 0;
        for (long failingCall = 1; failingCall <= MostAllocations; ++failingCall) {
            Subject subject(links);
            const std::string untouchedOutputs = Outputs(subject);
            const std::string stateBefore = State(subject);
            HRESULT result = S_OK;
            if (!RunFailing(call, subject, failingCall, result)) {
                EXPECT_EQ(result, expected);
                break;
            }
            SCOPED_TRACE("allocation " + std::to_string(failingCall) + " failed");
            ++failures;
            // A call may get over a failed allocation; then it did its whole work.
            if (result != E_OUTOFMEMORY) {
                EXPECT_EQ(result, expected);
                EXPECT_EQ(Outputs(subject), expectedOutputs);
                EXPECT_EQ(State(subject), expectedState);
                continue;
            }
            EXPECT_EQ(Outputs(subject), untouchedOutputs) << "a failed call writes no output";
            EXPECT_EQ(State(subject), stateBefore) << "a failed call leaves the object as it was";
            EXPECT_EQ(call.run(subject), expected) << "the object works after the failure";
            EXPECT_EQ(Outputs(subject), expectedOutputs);
            EXPECT_EQ(State(subject), expectedState);
        }
        EXPECT_EQ(failures > 0, call.allocates) << "failures: " << failures;
    }
}

// The class factory and the file stream: a failed creation gives
// E_OUTOFMEMORY and no object, and leaves no lock on the file behind.
TEST(AllocationFailure, CreationFailsCleanly)
{
    OleInitialize(nullptr);
    TempDir dir;
    const std::u16string file = Wide(dir / "stream.bin");
    testsupport::WriteBytes(dir / "stream.bin", {1, 2, 3});
    const struct {
        const char* name;
        std::function<HRESULT(IUnknown**)> create;
    } creations[] = {
        {"CoCreateInstance",
         [](IUnknown** object) {
             return CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(object));
         }},
        {"SHCreateStreamOnFileW",
         [&](IUnknown** object) {
             return SHCreateStreamOnFileW(file.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                          reinterpret_cast<IStream**>(object));
         }},
    };
    for (const auto& creation : creations) {
        SCOPED_TRACE(creation.name);
        long failures = 0;
        for (long failingCall = 1; failingCall <= MostAllocations; ++failingCall) {
            IUnknown* object = reinterpret_cast<IUnknown*>(&failures);  // a mark that a failure must clear
            HRESULT result = S_OK;
            bool failed;
            {
                FailingAllocation failing(failingCall);
                try {
                    result = creation.create(&object);
                } catch (...) {
                    ADD_FAILURE() << "an exception left the creation";
                }
                failed = failing.Failed();
            }
            if (!failed) {
                EXPECT_EQ(result, S_OK);
                ASSERT_NE(object, nullptr);
                object->Release();
                break;
            }
            ++failures;
            EXPECT_EQ(result, E_OUTOFMEMORY);
            EXPECT_EQ(object, nullptr);
            // The same creation works at once: nothing is left held.
            IUnknown* again = nullptr;
            EXPECT_EQ(creation.create(&again), S_OK);
            if (again)
                again->Release();
        }
        EXPECT_GT(failures, 0);
    }
}

}  // namespace
