// Open, Save, RemoveDatablock and AddDataBlock against the real link object
// and real files: what each hands back, and the sharing that Open's modes give.
// A scripted object gives the results that the real one never returns.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

#include "linkaccess.h"
#include "linkbuild.h"
#include "linkbytes.h"
#include "platform/kernel32.h"
#include "platform/ole32.h"
#include "platform/shlwapi.h"
#include "testsupport.h"

namespace {

using frontendtest::Bytes;
using frontendtest::WithoutBlocks;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::U16;
namespace fs = std::filesystem;

// An int rather than HRESULT_FROM_WIN32 spelled out in each row: ERROR_SHARING_VIOLATION is 32, so
// the value is 0x80070020, a failure.
constexpr int SharingViolation = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);

// Places that Open must not write keep this value.
IStream* const UntouchedStream = reinterpret_cast<IStream*>(0x10);
// Differs from UntouchedStream, so a value written to the wrong place would show. Both are only
// compared, never dereferenced.
IShellLinkW* const UntouchedLink = reinterpret_cast<IShellLinkW*>(0x20);

// Gives each test its own folder with a freshly written link, plus the bytes that link had before
// the test touched it. Expected files are derived from those bytes.
class LinkAccess : public testing::Test {
protected:
    // A failed ASSERT returns from here, but gtest still runs TearDown. That is why oleStarted is
    // set only after OleInitialize has succeeded. The bytes are read last, once the link is
    // written.
    void SetUp() override
    {
        // OleInitialize gives S_FALSE when the thread is already initialized. That is a success
        // too and also needs its OleUninitialize, hence the test for 0 or more instead of S_OK.
        ASSERT_GE(OleInitialize(nullptr), 0);
        oleStarted = true;
        link = frontendtest::WriteRichLink(dir);
        path = U16(link.string());
        before = ReadBytes(link);
    }
    void TearDown() override
    {
        // An OleUninitialize without a successful OleInitialize would unbalance the thread's
        // count.
        if (oleStarted)
            OleUninitialize();
    }

    // Opens the fixture's link for reading, without asking for the stream. The EXPECT does not
    // stop the test, so callers check for null themselves; they also own the reference and must
    // release it.
    IShellLinkW* Load()
    {
        IShellLinkW* object = nullptr;
        EXPECT_GE(Open(path.c_str(), nullptr, &object, 0), 0);
        return object;
    }

    // Reads the flags through a second interface and gives that reference back, so the caller's
    // own reference to the object is unchanged.
    DWORD FlagsOf(IShellLinkW* object)
    {
        IShellLinkDataList* dataList = nullptr;
        EXPECT_EQ(object->QueryInterface(IID_IShellLinkDataList, reinterpret_cast<void**>(&dataList)), S_OK);
        DWORD flags = 0;
        EXPECT_GE(dataList->GetFlags(&flags), 0);
        dataList->Release();
        return flags;
    }

    // The object saved to a fresh file, as bytes.
    Bytes Saved(IShellLinkW* object)
    {
        // The counter goes up first, so a test's saves go to saved1.lnk, saved2.lnk and so on. No
        // save lands on an earlier one or on the link that was loaded.
        const fs::path target = dir / ("saved" + std::to_string(++saves) + ".lnk");
        EXPECT_EQ(Save(object, U16(target.string()).c_str()), S_OK);
        return ReadBytes(target);
    }

    bool oleStarted = false;
    TempDir dir;
    fs::path link;
    std::u16string path;
    Bytes before;
    int saves = 0;
};

// When the file cannot be opened, neither place is written. This differs from a file that opens
// but does not load, where the link place is set to null.
TEST_F(LinkAccess, MissingFileHandsBackNothing)
{
    IStream* stream = UntouchedStream;
    IShellLinkW* object = UntouchedLink;
    const std::u16string missing = U16((dir / "missing.lnk").string());
    EXPECT_EQ(Open(missing.c_str(), &stream, &object, 0), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(stream, UntouchedStream);
    EXPECT_EQ(object, UntouchedLink);
}

TEST_F(LinkAccess, FailedLoadNullsTheLinkAndKeepsTheStreamPlace)
{
    // The header takes 76 bytes, so 100 bytes leave 24 of what follows it. The file opens normally
    // and only the load fails.
    testsupport::WriteBytes(link, Bytes(before.begin(), before.begin() + 100));  // header, then a cut ID list
    IStream* stream = UntouchedStream;
    IShellLinkW* object = UntouchedLink;
    // Which failure the load reports is left open; only its sign is checked.
    EXPECT_LT(Open(path.c_str(), &stream, &object, 0), 0);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(stream, UntouchedStream);
}

TEST_F(LinkAccess, BothPlacesGiveTheLoadedObjectAndTheStreamAtItsStart)
{
    IStream* stream = nullptr;
    IShellLinkW* object = nullptr;
    ASSERT_EQ(Open(path.c_str(), &stream, &object, 0), S_OK);
    ASSERT_NE(stream, nullptr);
    ASSERT_NE(object, nullptr);
    // Starts at 1 so that a Seek that leaves the position unwritten cannot pass for a stream at
    // offset 0.
    ULARGE_INTEGER position{1};
    // A move of 0 from the current place only reports the position, so the read below still begins
    // wherever Open left the stream.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 0u);
    unsigned char header[4] = {};
    EXPECT_EQ(IStream_Read(stream, header, 4), S_OK);
    // The file starts with its header size, 76, stored little-endian, so the first byte is 76
    // itself.
    EXPECT_EQ(header[0], 76);
    // Equal bytes show that the object was loaded in full, although the stream was handed back at
    // its start.
    EXPECT_EQ(Saved(object), before);
    stream->Release();
    object->Release();
}

// Mode 0 opens for reading and lets others in; 1, 2 and 3 open for writing and
// keep other writers out.
struct SharingCase {
    const char* name;
    // The mode of the stream that stays open while the second Open is tried.
    unsigned int heldMode;
    unsigned int secondMode;
    HRESULT secondResult;
};

// PrintToStringParamName builds the test names from this output, so each name must be unique and
// hold only letters, digits and underscores.
std::ostream& operator<<(std::ostream& out, const SharingCase& c) { return out << c.name; }

// LinkAccess already derives from testing::Test. WithParamInterface adds just the parameter, where
// TestWithParam would bring in a second Test base.
class Sharing : public LinkAccess, public testing::WithParamInterface<SharingCase> {};

TEST_P(Sharing, FollowsTheEffectiveMode)
{
    IStream* held = nullptr;
    ASSERT_EQ(Open(path.c_str(), &held, nullptr, GetParam().heldMode), S_OK);
    IStream* second = nullptr;
    // The first stream must still be held here, since its sharing is what decides this result.
    EXPECT_EQ(Open(path.c_str(), &second, nullptr, GetParam().secondMode), GetParam().secondResult);
    // A refused Open leaves the pointer null, so there is something to release only in the cases
    // that succeed.
    if (second)
        second->Release();
    held->Release();
    // Once the holder is gone, anyone may write again.
    IStream* after = nullptr;
    EXPECT_EQ(Open(path.c_str(), &after, nullptr, STGM_READWRITE), S_OK);
    if (after)
        after->Release();
}

// The pairs cover both orders of reader and writer. Held mode 2 with second mode 0 succeeds
// because a writer shuts out only other writers; held mode 3 with second mode 1 is refused because
// both have a write bit.
INSTANTIATE_TEST_SUITE_P(FrontEnd, Sharing,
                         testing::Values(SharingCase{"TwoReaders", 0, 0, S_OK},
                                         SharingCase{"WriterBesideReader", 0, 2, S_OK},
                                         SharingCase{"ReaderBesideWriter", 2, 0, S_OK},
                                         SharingCase{"SecondWriterRefused", 2, 2, SharingViolation},
                                         SharingCase{"WriteOnlyModeRefusesWriter", 1, 2, SharingViolation},
                                         SharingCase{"BothAccessBitsRefuseWriter", 3, 1, SharingViolation}),
                         testing::PrintToStringParamName());

// Every mode with a write bit gives read-write access, so the object loads and
// the stream takes a write; mode 0 gives read access only.
class Access : public LinkAccess, public testing::WithParamInterface<unsigned int> {};

TEST_P(Access, FollowsTheEffectiveMode)
{
    const bool writes = GetParam() != 0;
    IStream* stream = nullptr;
    IShellLinkW* object = nullptr;
    ASSERT_EQ(Open(path.c_str(), &stream, &object, GetParam()), S_OK);
    ASSERT_NE(object, nullptr);
    // The object goes first, so the write that follows depends on the stream's access alone.
    object->Release();
    // Writes the four bytes that the file already has at its start. The file therefore stays equal
    // to before whether or not the write is allowed, and a stream that was not at offset 0 would
    // show up as a changed file.
    const HRESULT written = IStream_Write(stream, before.data(), 4);
    stream->Release();
    EXPECT_EQ(SUCCEEDED(written), writes) << std::hex << written;
    EXPECT_EQ(ReadBytes(link), before);
}

// With no name generator, gtest names these cases by index, 0 to 3, which here is the same as the
// mode.
INSTANTIATE_TEST_SUITE_P(FrontEnd, Access, testing::Values(0u, 1u, 2u, 3u));

// A mode 2 stream shuts out a second writer, as the Sharing cases show. The second Open can
// succeed only if the first one has already let go of its stream.
TEST_F(LinkAccess, ModeTwoLinkOnlyClosesTheFileBeforeReturning)
{
    IShellLinkW* object = nullptr;
    ASSERT_EQ(Open(path.c_str(), nullptr, &object, STGM_READWRITE), S_OK);
    IStream* writer = nullptr;
    EXPECT_EQ(Open(path.c_str(), &writer, nullptr, STGM_READWRITE), S_OK) << "Open kept the file locked";
    if (writer)
        writer->Release();
    // Released only after the second Open, which shows that a live object does not itself hold the
    // file.
    object->Release();
}

// With the create bit the new, empty file is not loaded (loading it would fail).
TEST_F(LinkAccess, CreateBitGivesAnEmptyObjectWithoutLoading)
{
    const std::u16string fresh = U16((dir / "fresh.lnk").string());
    IShellLinkW* object = nullptr;
    ASSERT_EQ(Open(fresh.c_str(), nullptr, &object, STGM_CREATE | STGM_READWRITE), S_OK);
    ASSERT_NE(object, nullptr);
    // The first character is not NUL, so the check below passes only if GetDescription really
    // wrote an empty string.
    WCHAR text[520] = {u'x'};
    EXPECT_GE(object->GetDescription(text, 520), 0);
    EXPECT_EQ(text[0], 0);
    object->Release();
    // Open made the file, but nothing was saved to it: neither creating nor releasing the object
    // writes a link.
    EXPECT_EQ(fs::file_size(dir / "fresh.lnk"), 0u);
}

TEST_F(LinkAccess, SaveIntoAMissingFolderFailsAndWritesNothing)
{
    IShellLinkW* object = Load();
    ASSERT_NE(object, nullptr);
    const std::u16string target = U16((dir / "nowhere" / "x.lnk").string());
    const HRESULT result = Save(object, target.c_str());
    // The missing folder may be reported as a missing path or as a missing file; both are
    // accepted.
    EXPECT_TRUE(result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        << std::hex << result;
    object->Release();
    // Save must not create the folder in order to succeed.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// A save by another name of the loaded file (a hard link to it) is a save to
// that file: a change another writer made since the load keeps it out.
TEST_F(LinkAccess, SaveToAnotherNameOfTheLoadedFileChangedSinceIsRefused)
{
    // The load must come before the append, because the refusal depends on the file having changed
    // since then.
    IShellLinkW* object = Load();
    ASSERT_NE(object, nullptr);
    const Bytes appended{'O', 'T', 'H', 'E', 'R'};
    {
        // The inner block closes the stream, so the added bytes are in the file before Save is
        // called.
        std::ofstream out(link, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(appended.data()), static_cast<std::streamsize>(appended.size()));
    }
    const fs::path other = dir / "b.lnk";
    // The two paths differ as text but name one file, so comparing path strings would not
    // recognize the loaded file.
    fs::create_hard_link(link, other);
    EXPECT_EQ(Save(object, U16(other.string()).c_str()), HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION));
    object->Release();
    Bytes expected = before;
    expected.insert(expected.end(), appended.begin(), appended.end());
    EXPECT_TRUE(ReadBytes(link) == expected) << "the other writer's bytes were lost";
    // The names must still share one file: a refused save has not put a new file in place of
    // either of them.
    EXPECT_TRUE(fs::equivalent(link, other));
}

// RemoveDatablock: the removal's result, with the flags cleared first and then set.
struct RemovalCase {
    const char* name;
    // Zero asks for no removal, leaving only the flag change.
    unsigned int signature;
    unsigned int clear;
    unsigned int set;
    HRESULT result;
    // The signatures of the blocks that must be gone from the saved file; empty when the bytes
    // after the header should be unchanged.
    std::vector<std::uint32_t> removed;
};

std::ostream& operator<<(std::ostream& out, const RemovalCase& c) { return out << c.name; }

class RemoveDatablockCall : public LinkAccess, public testing::WithParamInterface<RemovalCase> {};

TEST_P(RemoveDatablockCall, RemovesThenChangesFlags)
{
    const RemovalCase& c = GetParam();
    IShellLinkW* object = Load();
    ASSERT_NE(object, nullptr);
    // Taken before the call, since the expected flags are worked out from the old ones.
    const DWORD flags = FlagsOf(object);
    EXPECT_EQ(RemoveDatablock(object, c.signature, c.clear, c.set), c.result);
    // Clearing comes before setting, so a bit in both masks ends up set. With clear 0x00C00000 and
    // set 0x00800000, bit 0x00400000 ends clear and bit 0x00800000 ends set.
    EXPECT_EQ(FlagsOf(object), (flags & ~c.clear) | c.set);
    const Bytes saved = Saved(object);
    object->Release();
    // The saved file: the blocks cut out, the new flag word at offset 20.
    Bytes expected = WithoutBlocks(before, c.removed);
    // Worked out from the original file's bytes and not from GetFlags, so the saved flag word is
    // checked independently of what the object reports.
    const Bytes savedFlags = linkbuild::U32((frontendtest::U32At(before, 20) & ~c.clear) | c.set);
    std::copy(savedFlags.begin(), savedFlags.end(), expected.begin() + 20);
    EXPECT_EQ(saved, expected);
}

// The row for 0xA000000C shows that a block that is not there gives S_FALSE, not a failure, and
// that the flags are still changed.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, RemoveDatablockCall,
    testing::Values(RemovalCase{"NothingToDo", 0, 0, 0, S_OK, {}},
                    RemovalCase{"RemoveOnly", 0xA0000003, 0, 0, S_OK, {0xA0000003}},
                    RemovalCase{"BitInClearAndSetEndsSet", 0, 0x00400000 | 0x00800000, 0x00800000, S_OK, {}},
                    RemovalCase{"MissingBlockResultWithFlagChange", 0xA000000C, 0, 0x00800000, S_FALSE, {}},
                    RemovalCase{"RemoveAndClear", 0xA0000007, 0x4000, 0, S_OK, {0xA0000007}}),
    testing::PrintToStringParamName());

TEST_F(LinkAccess, NothingToDoSavesTheSameBytes)
{
    IShellLinkW* object = Load();
    ASSERT_NE(object, nullptr);
    // Signature, clear and set are all zero, so the call succeeds and leaves the object as it was
    // loaded.
    EXPECT_EQ(RemoveDatablock(object, 0, 0, 0), S_OK);
    EXPECT_EQ(Saved(object), before);
    object->Release();
}

TEST_F(LinkAccess, AddDataBlockAddsTheWholeRecord)
{
    IShellLinkW* object = Load();
    ASSERT_NE(object, nullptr);
    // S_OK means the link did have this block. Taking it out first ensures that a block found
    // later is the one added below.
    ASSERT_EQ(RemoveDatablock(object, 0xA0000001, 0, 0), S_OK);
    // Zeroed as a whole, because the comparison below covers every character of both arrays,
    // including those after the NULs.
    EXP_SZ_LINK record{};
    record.cbSize = sizeof record;
    record.dwSignature = 0xA0000001;
    std::strcpy(record.szTarget, "%windir%\\x.exe");
    lstrcpynW(record.swzTarget, u"%windir%\\x.exe", MAX_PATH);
    EXPECT_EQ(AddDataBlock(object, record), S_OK);
    const Bytes saved = Saved(object);
    object->Release();
    bool found = false;
    for (const auto& block : frontendtest::ExtraDataBlocks(saved)) {
        if (block.signature != 0xA0000001)
            continue;
        found = true;
        // An ASSERT because the comparison below cuts block.size bytes out of the file. The record
        // is 4 + 4 + 260 + 2 * 260 = 788 bytes.
        ASSERT_EQ(block.size, sizeof record);
        // The record as the file stores it: its fields little-endian, whatever the machine.
        Bytes stored;
        testsupport::PutU32(stored, record.cbSize);
        testsupport::PutU32(stored, record.dwSignature);
        stored.insert(stored.end(), record.szTarget, record.szTarget + MAX_PATH);
        // Goes through all MAX_PATH units, not just the text, since the file stores the full
        // array.
        for (WCHAR unit : record.swzTarget)
            testsupport::PutU16(stored, unit);
        EXPECT_EQ(Bytes(saved.begin() + block.offset, saved.begin() + block.offset + block.size), stored);
    }
    // Without this the test would pass when no such block was saved, as the loop would then check
    // nothing.
    EXPECT_TRUE(found);
}

// A link object whose calls give chosen results; it logs the calls that reach
// its IPersistFile and IShellLinkDataList and counts the references it hands out.
class ScriptedLink : public IShellLinkW, public IPersistFile, public IShellLinkDataList {
public:
    // Keyed by the names passed to Result; a call with no entry succeeds with S_OK.
    std::map<std::string, HRESULT> results;
    std::vector<std::string> calls;
    // What GetFlags hands out. SetFlags only logs its value and does not store it here.
    DWORD flags = 0x00C00000;
    int references = 0;  // taken by QueryInterface beyond the caller's own

    HRESULT Result(const std::string& name) const
    {
        auto found = results.find(name);
        return found == results.end() ? S_OK : found->second;
    }

    // A scripted failure of a query reaches the caller as E_NOINTERFACE, whatever code the case
    // lists. The casts matter: each base has its own address inside the object, and a plain this
    // would hand out the wrong one.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        if (riid == IID_IPersistFile && SUCCEEDED(Result("QueryPersistFile")))
            *object = static_cast<IPersistFile*>(this);
        else if (riid == IID_IShellLinkDataList && SUCCEEDED(Result("QueryDataList")))
            *object = static_cast<IShellLinkDataList*>(this);
        if (*object == nullptr)
            return E_NOINTERFACE;
        ++references;
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++references); }
    // Nothing is deleted at zero, as the object lives on the test's stack. One release too many
    // gives -1, which the final check also catches.
    ULONG Release() override { return static_cast<ULONG>(--references); }

    // The call is logged before its result is looked up, so failing calls appear in the log too.
    // BOOL is an int and is logged as a number.
    HRESULT Save(LPCOLESTR fileName, BOOL remember) override
    {
        calls.push_back("Save(" + testsupport::U8(fileName) + "," + std::to_string(remember) + ")");
        return Result("Save");
    }
    HRESULT AddDataBlock(void* dataBlock) override
    {
        // The signature is logged in decimal: 0xA0000007 appears as 2684354567.
        calls.push_back("AddDataBlock(" + std::to_string(static_cast<EXP_SZ_LINK*>(dataBlock)->dwSignature) + ")");
        return Result("AddDataBlock");
    }
    HRESULT RemoveDataBlock(DWORD signature) override
    {
        calls.push_back("RemoveDataBlock(" + std::to_string(signature) + ")");
        return Result("RemoveDataBlock");
    }
    HRESULT GetFlags(DWORD* out) override
    {
        calls.push_back("GetFlags");
        const HRESULT result = Result("GetFlags");
        // On failure the output stays unwritten, so a caller has no flags to work from.
        if (SUCCEEDED(result))
            *out = flags;
        return result;
    }
    HRESULT SetFlags(DWORD value) override
    {
        calls.push_back("SetFlags(" + std::to_string(value) + ")");
        return Result("SetFlags");
    }

    // The methods from here on answer E_NOTIMPL and add nothing to the log.
    HRESULT GetPath(LPWSTR, int, WIN32_FIND_DATAW*, DWORD) override { return E_NOTIMPL; }
    HRESULT GetIDList(PIDLIST_ABSOLUTE*) override { return E_NOTIMPL; }
    HRESULT SetIDList(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
    HRESULT GetDescription(LPWSTR, int) override { return E_NOTIMPL; }
    HRESULT SetDescription(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetWorkingDirectory(LPWSTR, int) override { return E_NOTIMPL; }
    HRESULT SetWorkingDirectory(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetArguments(LPWSTR, int) override { return E_NOTIMPL; }
    HRESULT SetArguments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetHotkey(WORD*) override { return E_NOTIMPL; }
    HRESULT SetHotkey(WORD) override { return E_NOTIMPL; }
    HRESULT GetShowCmd(int*) override { return E_NOTIMPL; }
    HRESULT SetShowCmd(int) override { return E_NOTIMPL; }
    HRESULT GetIconLocation(LPWSTR, int, int*) override { return E_NOTIMPL; }
    HRESULT SetIconLocation(LPCWSTR, int) override { return E_NOTIMPL; }
    HRESULT SetRelativePath(LPCWSTR, DWORD) override { return E_NOTIMPL; }
    HRESULT Resolve(HWND, DWORD) override { return E_NOTIMPL; }
    HRESULT SetPath(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return E_NOTIMPL; }
    HRESULT Load(LPCOLESTR, DWORD) override { return E_NOTIMPL; }
    HRESULT SaveCompleted(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT CopyDataBlock(DWORD, void**) override { return E_NOTIMPL; }
};

// Which routine a scripted case runs.
enum class Routine { Save, RemoveDatablock, AddDataBlock };

struct ScriptedCase {
    const char* name;
    Routine routine;
    // Only the calls that should not give S_OK need an entry.
    std::map<std::string, HRESULT> results;
    unsigned int signature, clear, set;  // for RemoveDatablock
    HRESULT expected;
    // Every logged call in order; an empty list means that no logged method may be reached.
    std::vector<std::string> calls;
};

std::ostream& operator<<(std::ostream& out, const ScriptedCase& c) { return out << c.name; }

class ScriptedObject : public testing::TestWithParam<ScriptedCase> {};

TEST_P(ScriptedObject, GivesThePlatformResultAndReleasesWhatItQueried)
{
    const ScriptedCase& c = GetParam();
    // Its count starts at 0, not 1, so the caller's own reference is not part of it.
    ScriptedLink link;
    link.results = c.results;
    HRESULT result = S_OK;
    if (c.routine == Routine::Save) {
        result = Save(&link, u"C:\\x.lnk");
    } else if (c.routine == Routine::RemoveDatablock) {
        result = RemoveDatablock(&link, c.signature, c.clear, c.set);
    } else {
        // Size and signature are enough here, as the scripted AddDataBlock reads only the
        // signature.
        EXP_SZ_LINK record{};
        record.cbSize = sizeof record;
        record.dwSignature = 0xA0000007;
        result = AddDataBlock(&link, record);
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(link.calls, c.calls);
    // Holds on failing paths as well: an interface that was queried must be released even when the
    // call made through it fails.
    EXPECT_EQ(link.references, 0);
}

// Differs from the E_FAIL that Save gives for an unexpected success code and from the
// E_NOINTERFACE of a refused query, so a result passed through cannot be mistaken for either.
constexpr HRESULT Failure = E_OUTOFMEMORY;

// The logged flag words follow from the scripted 0x00C00000. Clearing 0x00400000 leaves
// 0x00800000, logged as 8388608. Setting 0x4000 gives 0x00C04000, or 12599296. Clearing 0x00C00000
// and then setting 0x00800001 gives 8388609. With both masks zero, GetFlags is not called at all,
// and when GetFlags fails, SetFlags is not called.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, ScriptedObject,
    testing::Values(
        // Save: success is 0 only; the object is not told to adopt the path.
        ScriptedCase{"SaveSucceeds", Routine::Save, {}, 0, 0, 0, S_OK, {"Save(C:\\x.lnk,0)"}},
        ScriptedCase{"SaveSuccessCodeIsAFailure", Routine::Save, {{"Save", S_FALSE}}, 0, 0, 0, E_FAIL,
                     {"Save(C:\\x.lnk,0)"}},
        ScriptedCase{"SaveFailurePassesThrough", Routine::Save, {{"Save", Failure}}, 0, 0, 0, Failure,
                     {"Save(C:\\x.lnk,0)"}},
        ScriptedCase{"SaveWithoutPersistFile", Routine::Save, {{"QueryPersistFile", E_NOINTERFACE}}, 0, 0, 0,
                     E_NOINTERFACE, {}},
        // RemoveDatablock: the removal's result, whatever the flag calls give.
        ScriptedCase{"NothingAsked", Routine::RemoveDatablock, {}, 0, 0, 0, S_OK, {}},
        ScriptedCase{"RemovalSuccessCodeKept", Routine::RemoveDatablock, {{"RemoveDataBlock", S_FALSE}}, 0xA0000003,
                     0, 0, S_FALSE, {"RemoveDataBlock(2684354563)"}},
        ScriptedCase{"FailedRemovalStillChangesFlags", Routine::RemoveDatablock, {{"RemoveDataBlock", Failure}},
                     0xA0000007, 0x00400000, 0, Failure, {"RemoveDataBlock(2684354567)", "GetFlags", "SetFlags(8388608)"}},
        ScriptedCase{"FailingGetFlagsLeavesFlagsAlone", Routine::RemoveDatablock, {{"GetFlags", Failure}}, 0xA0000003,
                     0, 0x4000, S_OK, {"RemoveDataBlock(2684354563)", "GetFlags"}},
        ScriptedCase{"FailingSetFlagsIsNotReported", Routine::RemoveDatablock,
                     {{"RemoveDataBlock", S_FALSE}, {"SetFlags", Failure}}, 0xA0000003, 0, 0x4000, S_FALSE,
                     {"RemoveDataBlock(2684354563)", "GetFlags", "SetFlags(12599296)"}},
        ScriptedCase{"ClearThenSet", Routine::RemoveDatablock, {}, 0, 0x00C00000, 0x00800001, S_OK,
                     {"GetFlags", "SetFlags(8388609)"}},
        ScriptedCase{"RemoveWithoutDataList", Routine::RemoveDatablock, {{"QueryDataList", E_NOINTERFACE}},
                     0xA0000003, 0, 0x200, E_NOINTERFACE, {}},
        // AddDataBlock: the method's own result.
        ScriptedCase{"AddSuccessCodeKept", Routine::AddDataBlock, {{"AddDataBlock", S_FALSE}}, 0, 0, 0, S_FALSE,
                     {"AddDataBlock(2684354567)"}},
        ScriptedCase{"AddFailure", Routine::AddDataBlock, {{"AddDataBlock", Failure}}, 0, 0, 0, Failure,
                     {"AddDataBlock(2684354567)"}},
        ScriptedCase{"AddWithoutDataList", Routine::AddDataBlock, {{"QueryDataList", E_NOINTERFACE}}, 0, 0, 0,
                     E_NOINTERFACE, {}}),
    testing::PrintToStringParamName());

}  // namespace
