// Open, Save, RemoveDatablock and AddDataBlock against the real link object
// and real files: what each hands back, and the sharing that Open's modes give.
#include <gtest/gtest.h>

#include <cstring>

#include "linkaccess.h"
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

constexpr int SharingViolation = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);

// Places that Open must not write keep this value.
IStream* const UntouchedStream = reinterpret_cast<IStream*>(0x10);
IShellLinkW* const UntouchedLink = reinterpret_cast<IShellLinkW*>(0x20);

class LinkAccess : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_CORPUS();
        ASSERT_GE(OleInitialize(nullptr), 0);
        oleStarted = true;
        link = frontendtest::CopyCorpusFile(frontendtest::RichLink, dir);
        path = U16(link.string());
        before = ReadBytes(link);
    }
    void TearDown() override
    {
        if (oleStarted)
            OleUninitialize();
    }

    IShellLinkW* Load()
    {
        IShellLinkW* object = nullptr;
        EXPECT_GE(Open(path.c_str(), nullptr, &object, 0), 0);
        return object;
    }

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
    testsupport::WriteBytes(link, Bytes(before.begin(), before.begin() + 100));  // header, then a cut ID list
    IStream* stream = UntouchedStream;
    IShellLinkW* object = UntouchedLink;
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
    ULARGE_INTEGER position{1};
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 0u);
    unsigned char header[4] = {};
    EXPECT_EQ(IStream_Read(stream, header, 4), S_OK);
    EXPECT_EQ(header[0], 76);
    EXPECT_EQ(Saved(object), before);
    stream->Release();
    object->Release();
}

// Mode 0 opens for reading and lets others in; 1, 2 and 3 open for writing and
// keep other writers out.
struct SharingCase {
    const char* name;
    unsigned int heldMode;
    unsigned int secondMode;
    HRESULT secondResult;
};

std::ostream& operator<<(std::ostream& out, const SharingCase& c) { return out << c.name; }

class Sharing : public LinkAccess, public testing::WithParamInterface<SharingCase> {};

TEST_P(Sharing, FollowsTheEffectiveMode)
{
    IStream* held = nullptr;
    ASSERT_EQ(Open(path.c_str(), &held, nullptr, GetParam().heldMode), S_OK);
    IStream* second = nullptr;
    EXPECT_EQ(Open(path.c_str(), &second, nullptr, GetParam().secondMode), GetParam().secondResult);
    if (second)
        second->Release();
    held->Release();
    // Once the holder is gone, anyone may write again.
    IStream* after = nullptr;
    EXPECT_EQ(Open(path.c_str(), &after, nullptr, STGM_READWRITE), S_OK);
    if (after)
        after->Release();
}

INSTANTIATE_TEST_SUITE_P(FrontEnd, Sharing,
                         testing::Values(SharingCase{"TwoReaders", 0, 0, S_OK},
                                         SharingCase{"WriterBesideReader", 0, 2, S_OK},
                                         SharingCase{"ReaderBesideWriter", 2, 0, S_OK},
                                         SharingCase{"SecondWriterRefused", 2, 2, SharingViolation},
                                         SharingCase{"WriteOnlyModeRefusesWriter", 1, 2, SharingViolation},
                                         SharingCase{"BothAccessBitsRefuseWriter", 3, 1, SharingViolation}),
                         testing::PrintToStringParamName());

TEST_F(LinkAccess, ModeTwoLinkOnlyClosesTheFileBeforeReturning)
{
    IShellLinkW* object = nullptr;
    ASSERT_EQ(Open(path.c_str(), nullptr, &object, STGM_READWRITE), S_OK);
    IStream* writer = nullptr;
    EXPECT_EQ(Open(path.c_str(), &writer, nullptr, STGM_READWRITE), S_OK) << "Open kept the file locked";
    if (writer)
        writer->Release();
    object->Release();
}

// With the create bit the new, empty file is not loaded (loading it would fail).
TEST_F(LinkAccess, CreateBitGivesAnEmptyObjectWithoutLoading)
{
    const std::u16string fresh = U16((dir / "fresh.lnk").string());
    IShellLinkW* object = nullptr;
    ASSERT_EQ(Open(fresh.c_str(), nullptr, &object, STGM_CREATE | STGM_READWRITE), S_OK);
    ASSERT_NE(object, nullptr);
    WCHAR text[520] = {u'x'};
    EXPECT_GE(object->GetDescription(text, 520), 0);
    EXPECT_EQ(text[0], 0);
    object->Release();
    EXPECT_EQ(fs::file_size(dir / "fresh.lnk"), 0u);
}

TEST_F(LinkAccess, SaveIntoAMissingFolderFailsAndWritesNothing)
{
    IShellLinkW* object = Load();
    ASSERT_NE(object, nullptr);
    const std::u16string target = U16((dir / "nowhere" / "x.lnk").string());
    const HRESULT result = Save(object, target.c_str());
    EXPECT_TRUE(result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        << std::hex << result;
    object->Release();
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// RemoveDatablock: the removal's result, with the flags cleared first and then set.
struct RemovalCase {
    const char* name;
    unsigned int signature;
    unsigned int clear;
    unsigned int set;
    HRESULT result;
    std::vector<std::uint32_t> removed;
};

std::ostream& operator<<(std::ostream& out, const RemovalCase& c) { return out << c.name; }

class RemoveDatablockCall : public LinkAccess, public testing::WithParamInterface<RemovalCase> {};

TEST_P(RemoveDatablockCall, RemovesThenChangesFlags)
{
    const RemovalCase& c = GetParam();
    IShellLinkW* object = Load();
    ASSERT_NE(object, nullptr);
    const DWORD flags = FlagsOf(object);
    EXPECT_EQ(RemoveDatablock(object, c.signature, c.clear, c.set), c.result);
    EXPECT_EQ(FlagsOf(object), (flags & ~c.clear) | c.set);
    const Bytes saved = Saved(object);
    object->Release();
    // The saved file: the blocks cut out, the new flag word at offset 20.
    Bytes expected = WithoutBlocks(before, c.removed);
    const DWORD savedFlags = (frontendtest::GetU32(before, 20) & ~c.clear) | c.set;
    std::memcpy(expected.data() + 20, &savedFlags, 4);
    EXPECT_EQ(saved, expected);
}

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
    EXPECT_EQ(RemoveDatablock(object, 0, 0, 0), S_OK);
    EXPECT_EQ(Saved(object), before);
    object->Release();
}

TEST_F(LinkAccess, AddDataBlockAddsTheWholeRecord)
{
    IShellLinkW* object = Load();
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(RemoveDatablock(object, 0xA0000001, 0, 0), S_OK);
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
        ASSERT_EQ(block.size, sizeof record);
        EXPECT_EQ(std::memcmp(saved.data() + block.offset, &record, sizeof record), 0);
    }
    EXPECT_TRUE(found);
}

}  // namespace
