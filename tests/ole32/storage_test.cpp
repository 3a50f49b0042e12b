// The structured storage reader: the real jump lists against an independent
// reader (olecfinfo, olecfexport), compound files damaged on purpose, and the
// layout that shows what lies outside the streams.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "comref.h"
#include "compoundbuild.h"
#include "ole32/compoundfile.h"
#include "platform/kernel32.h"
#include "platform/ole32.h"
#include "storageread.h"
#include "testsupport.h"

namespace {

using compoundbuild::Build;
using compoundbuild::GetU32;
using compoundbuild::Layout;
using compoundbuild::SetU32;
using testsupport::Bytes;
using testsupport::Ref;
namespace fs = testsupport::fs;

// Bytes in memory as ILockBytes, read only.
class MemoryLockBytes final : public ILockBytes {
public:
    explicit MemoryLockBytes(Bytes bytes) : bytes_(std::move(bytes)) {}
    // No reference is counted here, because AddRef and Release do nothing. An interface outside
    // the two known ones gets a null pointer along with E_NOINTERFACE.
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        *object = riid == IID_IUnknown || riid == IID_ILockBytes ? this : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    // The count is constant and Release never deletes, because the tests keep this object as a
    // local. It has to be declared before the storage opened on it, so that it is destroyed after
    // it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG size, ULONG* read) override
    {
        // The offset is clamped first, so the subtraction on the next line cannot wrap. With 1000
        // bytes held, a read of 512 at 900 gives 100 bytes, and a read at 5000 gives 0 bytes,
        // still with S_OK. The count is stored unconditionally, so `read` must not be null.
        const size_t start = std::min<size_t>(offset.QuadPart, bytes_.size());
        const size_t count = std::min<size_t>(size, bytes_.size() - start);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(start), count, static_cast<BYTE*>(buffer));
        *read = static_cast<ULONG>(count);
        return S_OK;
    }
    // Changes to bytes or size are refused with the code for denied access, while the locking
    // calls below answer that the function is not supported. Flush succeeds since there is nothing
    // pending to write.
    HRESULT WriteAt(ULARGE_INTEGER, const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT Flush() override { return S_OK; }
    HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    // Clearing the structure first leaves pwcsName null whatever the flag says, so a caller has no
    // name to free.
    HRESULT Stat(STATSTG* stat, DWORD) override
    {
        *stat = {};
        stat->type = STGTY_LOCKBYTES;
        stat->cbSize.QuadPart = bytes_.size();
        return S_OK;
    }

private:
    Bytes bytes_;
};

TEST(StorageAgainstOlecf, EveryRealJumpListHasTheStreamsAndBytesThatOlecfexportGives)
{
    REQUIRE_OLECF();
    for (const fs::path& file : storageread::AutomaticDestinations()) {
        SCOPED_TRACE(file.string());
        testsupport::RunResult info = testsupport::Run({testsupport::OlecfinfoProgram(), file.string()});
        ASSERT_EQ(info.exitCode, 0) << info.err;
        // Whole maps of name to size are compared below, so a stream missing on either side fails
        // as surely as a wrong size does.
        const std::map<std::string, Bytes> ours = storageread::RootStreams(testsupport::ReadBytes(file));
        std::map<std::string, unsigned long long> sizes;
        for (const auto& [name, bytes] : ours)
            sizes[name] = bytes.size();
        EXPECT_EQ(sizes, storageread::OlecfinfoStreams(info.out)) << info.out;

        // A new directory for each jump list keeps one file's export from being taken for
        // another's. The tool is given "out" as its target and the streams are then read from
        // "out.export", one directory per stream name.
        testsupport::TempDir dir;
        testsupport::RunResult exported =
            testsupport::Run({testsupport::OlecfexportProgram(), "-t", (dir.path() / "out").string(), file.string()});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        for (const auto& [name, bytes] : ours)
            EXPECT_EQ(bytes, testsupport::ReadBytes(dir.path() / "out.export" / name / "StreamData.bin")) << name;
    }
}

TEST(StorageOpen, ReadsThroughILockBytesAndTellsTheLayout)
{
    const fs::path file = testsupport::FixturesDir() / "jumplists/Win7-second/1b4dd67f29cb1962.automaticDestinations-ms";
    MemoryLockBytes lockBytes(testsupport::ReadBytes(file));
    Ref<IStorage> root;
    // The storage reads through the lock bytes object here, whereas the tests with crafted files
    // hand OpenCompoundFile a pointer and a size.
    ASSERT_EQ(StgOpenStorageOnILockBytes(&lockBytes, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.put()),
              S_OK);
    STATSTG stat{};
    ASSERT_EQ(root->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(std::u16string(stat.pwcsName), u"Root Entry");
    EXPECT_EQ(stat.type, STGTY_STORAGE);
    // Stat allocated the name, and the caller has to free it with CoTaskMemFree.
    CoTaskMemFree(stat.pwcsName);

    Ref<IStream> stream;
    // Jump lists store this name as DestList. Asking in lower case shows that the lookup ignores
    // case, as compound file names require.
    ASSERT_EQ(root->OpenStream(u"destlist", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()), S_OK);
    // The same `stat` is used again and still holds the pointer freed above. STATFLAG_NONAME must
    // therefore set pwcsName to null, not merely leave it alone, for the check below to hold.
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 2216u);
    EXPECT_EQ(stat.pwcsName, nullptr);
    BYTE version[4];
    ULONG read = 0;
    ASSERT_EQ(stream->Read(version, 4, &read), S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(version[0], 1);
    // The stream was opened for reading, so a write is refused even though the buffer and the size
    // are good.
    EXPECT_EQ(stream->Write(version, 4, &read), STG_E_ACCESSDENIED);

    EXPECT_EQ(root->OpenStream(u"missing", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()),
              STG_E_FILENOTFOUND);
    // Asking for write access is refused when the stream is opened, before any write is tried.
    EXPECT_EQ(root->OpenStream(u"1", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, stream.put()),
              STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement(u"1"), STG_E_ACCESSDENIED);

    // The layout is a second interface of the root storage object, reached by QueryInterface, so
    // it describes the very file that was opened above.
    Ref<ole32::ICompoundFileLayout> layout;
    ASSERT_EQ(root->QueryInterface(ole32::IID_ICompoundFileLayout, layout.putVoid()), S_OK);
    const ole32::CompoundFileGeometry geometry = layout->Geometry();
    EXPECT_EQ(geometry.majorVersion, 3);
    EXPECT_EQ(geometry.sectorSize, 512u);
    EXPECT_EQ(geometry.miniSectorSize, 64u);
    // The list is checked after a stream has been opened and read, so neither the opening nor
    // those steps may record a fault on a sound file.
    EXPECT_TRUE(layout->Faults().empty());
}

// A storage's stream seeks as every stream does, and refuses what none can
// reach with its own code, leaving its position.
TEST(StorageOpen, StreamSeeksLandAndFailuresKeepThePosition)
{
    const fs::path file = testsupport::FixturesDir() / "jumplists/Win7-second/1b4dd67f29cb1962.automaticDestinations-ms";
    MemoryLockBytes lockBytes(testsupport::ReadBytes(file));
    Ref<IStorage> root;
    ASSERT_EQ(StgOpenStorageOnILockBytes(&lockBytes, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, root.put()),
              S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"destlist", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()), S_OK);
    ULARGE_INTEGER position{};
    // The stream is 2216 bytes long, so 16 back from the end is 2200.
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{-16}, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 2200u);
    // From 2200, going back 2201 would land at -1, one byte before the start.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-2201}, STREAM_SEEK_CUR, &position), STG_E_INVALIDFUNCTION);
    // INT64_MAX added to the size of 2216 does not fit a signed 64-bit number, so the sum must be
    // refused, not wrapped to a negative position.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{INT64_MAX}, STREAM_SEEK_END, &position), STG_E_INVALIDFUNCTION);
    // The origins are 0, 1 and 2 for start, current and end, so 3 names none of them.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, 3, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(position.QuadPart, 2200u);
    // The check above only proves that the failed calls left the caller's variable alone. Moving
    // by 0 from the current position asks the stream itself where it stands.
    ASSERT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 2200u);
}

TEST(StorageOpen, RefusesWhatIsNoCompoundFile)
{
    const Layout valid = Build({{u"DestList", Bytes(40, 1)}});
    // Each case overwrites one 16-bit header field and names the text expected in the fault. Shift
    // 12 means sectors of 4096 bytes, which belong to version 4, while version 3 needs 9 for 512.
    // Mini shift 7 would mean 128 bytes where 6, for 64, is required.
    struct Case {
        const char* name;
        unsigned offset;
        unsigned value;
        const char* what;
    } cases[] = {
        {"signature", 0, 0, "signature"},
        {"byte order", 28, 0xFFFF, "byte order"},
        {"major version", 26, 5, "major version"},
        {"sector shift of version 4 in version 3", 30, 12, "sector shift"},
        {"mini sector shift", 32, 7, "mini sector shift"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes file = valid.file;
        // The field is stored low byte first, so 12 becomes 0C 00. The change is made to a new
        // copy, so each case has only its own damage.
        file[test.offset] = static_cast<unsigned char>(test.value);
        file[test.offset + 1] = static_cast<unsigned char>(test.value >> 8);
        IStorage* root = nullptr;
        ole32::StorageFault fault;
        EXPECT_EQ(ole32::OpenCompoundFile(file.data(), file.size(), &root, &fault), STG_E_INVALIDHEADER);
        EXPECT_EQ(root, nullptr);
        EXPECT_EQ(fault.what, test.what);
    }
    IStorage* root = nullptr;
    ole32::StorageFault fault;
    // The buffer is whole, but only 300 bytes of it are declared, so the length has to be checked
    // before the fields of the 512-byte header are used.
    EXPECT_EQ(ole32::OpenCompoundFile(valid.file.data(), 300, &root, &fault), STG_E_INVALIDHEADER);
    EXPECT_EQ(fault.what, "header shorter than 512 bytes");
}

TEST(StorageOpen, FailuresHaveMessages)
{
    // FormatMessageW returns the number of characters stored and 0 on failure, so any text at all
    // passes. Inserts are ignored because no arguments are supplied for them.
    for (HRESULT code : {STG_E_DOCFILECORRUPT, STG_E_INVALIDHEADER, STG_E_FILENOTFOUND, STG_E_ACCESSDENIED,
                         STG_E_INSUFFICIENTMEMORY, STG_E_INVALIDNAME}) {
        WCHAR text[256];
        EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 static_cast<DWORD>(code), 0, text, 256, nullptr),
                  0u)
            << std::hex << code;
    }
}

// Opens `file`, then reads the stream `name`: the result, and every fault recorded.
struct Outcome {
    HRESULT open;
    // OpenStream's result. It stays zero, which equals S_OK, when the file itself did not open, so
    // `open` has to be looked at first.
    HRESULT stream;
    std::vector<ole32::StorageFault> faults;
    std::vector<std::u16string> elements;
};

// No bytes are read from the stream: a damaged chain or size is expected to show already in the
// result of OpenStream. The enumeration runs first, so that faults in the directory tree are
// recorded as well.
Outcome OpenAndRead(const Bytes& file, const std::u16string& name)
{
    Outcome outcome{};
    Ref<IStorage> root;
    ole32::StorageFault fault;
    outcome.open = ole32::OpenCompoundFile(file.data(), file.size(), root.put(), &fault);
    if (FAILED(outcome.open)) {
        // Without a storage there is no layout to ask, so the one fault handed back by the failed
        // open is all there is.
        outcome.faults.push_back(fault);
        return outcome;
    }
    Ref<IEnumSTATSTG> elements;
    EXPECT_EQ(root->EnumElements(0, nullptr, 0, elements.put()), S_OK);
    STATSTG stat;
    // A null count pointer is allowed because one element is asked for at a time. Each name
    // returned belongs to the caller and is freed once copied.
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        outcome.elements.emplace_back(stat.pwcsName);
        CoTaskMemFree(stat.pwcsName);
    }
    Ref<IStream> stream;
    outcome.stream = root->OpenStream(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    Ref<ole32::ICompoundFileLayout> layout;
    EXPECT_EQ(root->QueryInterface(ole32::IID_ICompoundFileLayout, layout.putVoid()), S_OK);
    // Taken last, so the list covers the opening, the enumeration and the stream. It is copied
    // into the outcome because the storage is released on return.
    outcome.faults = layout->Faults();
    return outcome;
}

// Text, offset and result must all match, but other faults may stand beside the one sought. Tests
// print Faults() on failure to show what was recorded instead.
bool HasFault(const Outcome& outcome, const std::string& what, unsigned offset)
{
    for (const ole32::StorageFault& fault : outcome.faults)
        if (fault.what == what && fault.offset == offset && fault.result == STG_E_DOCFILECORRUPT)
            return true;
    return false;
}

std::string Faults(const Outcome& outcome)
{
    std::string text;
    for (const ole32::StorageFault& fault : outcome.faults)
        text += fault.what + " at " + std::to_string(fault.offset) + "; ";
    return text;
}

// Each crafted file fails cleanly and names what stopped it, and where.
TEST(StorageGuards, EachCraftedFileFailsCleanlyWithWhatStoppedIt)
{
    // 5000 bytes is past the 4096-byte cutoff, so "big" has sectors of its own, ten of 512 bytes.
    // The other two lie in the mini stream, "1" taking five mini sectors of 64.
    const std::vector<compoundbuild::Stream> streams = {{u"big", Bytes(5000, 0xB1)}, {u"1", Bytes(300, 0x11)},
                                                        {u"DestList", Bytes(100, 0xD1)}};
    const Layout base = Build(streams);
    // firstSectors counts streams from 0, while entryOffsets has the root entry at 0. Stream "big"
    // is therefore firstSectors[0] but entryOffsets[1].
    const unsigned big = base.firstSectors[0];
    const unsigned mini = base.firstSectors[1];
    // `offset` is where the damaged field lies, which the fault must name. In the first case the
    // slot for sector big + 2 is at fatOffset + 4 * (big + 2). Set to big + 1, it makes the chain
    // run big, big + 1, big + 2, big + 1. In the fourth, ending the chain at big + 4 leaves five
    // sectors, 2560 bytes for a stream of 5000.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::u16string stream;
        // S_OK where the damage does not keep the stream from being found and followed: bad
        // sibling links and impossible FAT or DIFAT counts are recorded as faults, and the stream
        // still opens.
        HRESULT streamResult;
        std::string what;
        unsigned offset;
    } cases[] = {
        {"FAT chain that loops", [&](Bytes& f) { SetU32(f, base.fatOffset + 4 * (big + 2), big + 1); }, u"big",
         STG_E_DOCFILECORRUPT, "FAT chain loops", base.fatOffset + 4 * (big + 2)},
        {"MiniFAT chain that loops", [&](Bytes& f) { SetU32(f, base.miniFatOffset + 4 * (mini + 3), mini); }, u"1",
         STG_E_DOCFILECORRUPT, "MiniFAT chain loops", base.miniFatOffset + 4 * (mini + 3)},
        {"sector number past the end",
         [&](Bytes& f) { SetU32(f, base.entryOffsets[1] + 116, 100000); }, u"big", STG_E_DOCFILECORRUPT,
         "FAT chain reaches a sector past the end of the file", base.entryOffsets[1] + 116},
        {"chain shorter than its stream", [&](Bytes& f) { SetU32(f, base.fatOffset + 4 * (big + 4), 0xFFFFFFFE); },
         u"big", STG_E_DOCFILECORRUPT, "FAT chain shorter than the stream's size", base.fatOffset + 4 * (big + 4)},
        {"stream larger than the file", [&](Bytes& f) { SetU32(f, base.entryOffsets[1] + 120, 0x7FFFFFFF); }, u"big",
         STG_E_DOCFILECORRUPT, "stream size beyond the file", base.entryOffsets[1] + 120},
        {"mini stream larger than the file", [&](Bytes& f) { SetU32(f, base.entryOffsets[0] + 120, 0xFFFFFFF0); },
         u"1", STG_E_DOCFILECORRUPT, "mini stream size beyond the file", base.entryOffsets[0] + 120},
        {"directory tree that loops", [&](Bytes& f) { SetU32(f, base.entryOffsets[3] + 72, 1); }, u"DestList", S_OK,
         "directory tree loops", base.entryOffsets[3] + 72},
        {"sibling past the directory", [&](Bytes& f) { SetU32(f, base.entryOffsets[2] + 68, 77); }, u"1", S_OK,
         "directory entry number past the directory", base.entryOffsets[2] + 68},
        {"DIFAT that claims 2^32-1 sectors",
         [&](Bytes& f) {
             SetU32(f, 72, 0xFFFFFFFF);
             // Sector 0 exists, so the start of the DIFAT is within the file and the count at 72
             // is what must be reported.
             SetU32(f, 68, 0);
         },
         u"1", S_OK, "number of DIFAT sectors beyond the file's sectors", 72},
        {"FAT that claims 2^32-1 sectors", [&](Bytes& f) { SetU32(f, 44, 0xFFFFFFFF); }, u"1", S_OK,
         "number of FAT sectors beyond the file's sectors", 44},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Bytes file = base.file;
        test.damage(file);
        const Outcome outcome = OpenAndRead(file, test.stream);
        EXPECT_EQ(outcome.open, S_OK);
        EXPECT_EQ(outcome.stream, test.streamResult);
        EXPECT_TRUE(HasFault(outcome, test.what, test.offset)) << Faults(outcome);
        if (FAILED(test.streamResult)) {
            // OpenStream is the last step that can add a fault, so the newest one must carry the
            // name of the stream that failed.
            EXPECT_EQ(outcome.faults.back().stream, test.stream);
        }
    }
}

TEST(StorageGuards, ADirectoryTreeThatLoopsListsEachEntryOnce)
{
    Bytes file = Build({{u"a", Bytes(10, 1)}, {u"b", Bytes(10, 2)}, {u"c", Bytes(10, 3)}}).file;
    // Built from the same streams as `file`, to give the offsets of its directory entries: 1 is a,
    // 2 is b and 3 is c.
    const Layout layout = Build({{u"a", Bytes(10, 1)}, {u"b", Bytes(10, 2)}, {u"c", Bytes(10, 3)}});
    SetU32(file, layout.entryOffsets[3] + 72, 1);  // c's right sibling is a again
    SetU32(file, layout.entryOffsets[2] + 68, 3);  // and b's left one c
    const Outcome outcome = OpenAndRead(file, u"a");
    // This is the order of an in-order walk: a, then b's left link to c, whose right link leads
    // back to a and is not followed again, then b itself.
    EXPECT_EQ(outcome.elements, (std::vector<std::u16string>{u"a", u"c", u"b"}));
}

TEST(StorageGuards, ADeepTreeIsWalkedWithoutRecursion)
{
    // A recursive walk would take a stack frame for each level of the tree. All 3000 entries must
    // be listed without a fault, so a long tree may not be mistaken for a loop either.
    std::vector<compoundbuild::Stream> streams;
    for (int index = 0; index < 3000; ++index)
        streams.push_back({u"s" + testsupport::U16(std::to_string(index)), Bytes(1, 0)});
    const Outcome outcome = OpenAndRead(Build(streams).file, u"s2999");
    EXPECT_EQ(outcome.stream, S_OK);
    EXPECT_EQ(outcome.elements.size(), 3000u);
    EXPECT_TRUE(outcome.faults.empty()) << Faults(outcome);
}

TEST(StorageGuards, DifatThatLoopsIsWalkedOnce)
{
    // More FAT sectors are claimed than the header and one DIFAT sector hold
    // (109 + 127), so the DIFAT is followed; its one sector names itself as the next.
    Layout layout = Build({{u"big", Bytes(130000, 0xB1)}});
    Bytes& file = layout.file;
    // The fourth sector of "big" is taken over as the DIFAT sector. This spoils the stream's
    // content, so the test checks the open and the loop but not the stream's own result.
    const unsigned difat = layout.firstSectors[0] + 3;
    // The count has to exceed 236 for the DIFAT to be followed, yet stay within the file's
    // sectors, or the count itself would be the fault. "big" alone fills 254 sectors, so 250 meets
    // both.
    SetU32(file, 44, 250);
    // The first two slots stay as built and the remaining 107 name sector 0. Slot 108 is at 76 +
    // 432 = 508, the last four bytes of the header.
    for (unsigned slot = 2; slot < 109; ++slot)
        SetU32(file, 76 + 4 * slot, 0);
    SetU32(file, 68, difat);
    SetU32(file, 72, 1);
    for (unsigned slot = 0; slot < 127; ++slot)
        SetU32(file, layout.SectorOffset(difat) + 4 * slot, 0);
    // A 512-byte sector holds 128 numbers: 127 FAT sectors and, in the last place, the next DIFAT
    // sector. Here that is the sector itself, so a walk without a check would never end.
    SetU32(file, layout.SectorOffset(difat) + 4 * 127, difat);
    const Outcome outcome = OpenAndRead(file, u"big");
    EXPECT_EQ(outcome.open, S_OK);
    EXPECT_TRUE(HasFault(outcome, "DIFAT chain loops", layout.SectorOffset(difat) + 4 * 127)) << Faults(outcome);
}

TEST(StorageOpen, VersionFourHasSectorsOf4096BytesAndSizesOf64Bits)
{
    Layout layout = Build({{u"DestList", Bytes(100, 0xD1)}, {u"big", Bytes(9000, 0xB1)}}, 4);
    // The header takes up the first 4096 bytes, so sector n starts at (n + 1) * 4096. The
    // directory is in sector 1, at 8192, and its second entry is 128 bytes on, at 8320.
    EXPECT_EQ(layout.entryOffsets[1], 2 * 4096u + 128);
    const std::map<std::string, Bytes> streams = storageread::RootStreams(layout.file);
    EXPECT_EQ(streams.at("DestList"), Bytes(100, 0xD1));
    EXPECT_EQ(streams.at("big"), Bytes(9000, 0xB1));

    // In version 4 the high bits count: the size lies beyond the file.
    SetU32(layout.file, layout.entryOffsets[2] + 124, 1);
    const Outcome outcome = OpenAndRead(layout.file, u"big");
    EXPECT_EQ(outcome.stream, STG_E_DOCFILECORRUPT);
    EXPECT_TRUE(HasFault(outcome, "stream size beyond the file", layout.entryOffsets[2] + 120)) << Faults(outcome);

    Ref<IStorage> root;
    // The file still opens, because the bad size concerns one stream only. The fault pointer may
    // be null when the caller does not want the details.
    ASSERT_EQ(ole32::OpenCompoundFile(layout.file.data(), layout.file.size(), root.put(), nullptr), S_OK);
    Ref<ole32::ICompoundFileLayout> view;
    ASSERT_EQ(root->QueryInterface(ole32::IID_ICompoundFileLayout, view.putVoid()), S_OK);
    EXPECT_EQ(view->Geometry().majorVersion, 4);
    EXPECT_EQ(view->Geometry().sectorSize, 4096u);
}

TEST(StorageGuards, VersionThreeIgnoresTheHighBitsOfAStreamSize)
{
    Layout layout = Build({{u"DestList", Bytes(100, 0xD1)}, {u"big", Bytes(5000, 0xB1)}});
    // One stream in the mini stream and one in sectors are both given high bits. The choice
    // between the two places must rest on the low half as well, or the 100 bytes of DestList would
    // be looked for in ordinary sectors.
    SetU32(layout.file, layout.entryOffsets[1] + 124, 0xFFFFFFFF);
    SetU32(layout.file, layout.entryOffsets[2] + 124, 0x00000001);
    const std::map<std::string, Bytes> streams = storageread::RootStreams(layout.file);
    EXPECT_EQ(streams.at("DestList"), Bytes(100, 0xD1));
    EXPECT_EQ(streams.at("big"), Bytes(5000, 0xB1));
}

// A stream removed as a careless writer removes one (compoundbuild::RemoveStream).
TEST(StorageLayout, ARemovedStreamsBytesAreInFreeSpace)
{
    Bytes kept(300, 0x11);
    Bytes link = testsupport::ReadBytes(testsupport::FixturesDir() / "hostile/linkinfo-offsets-outside.lnk");
    for (bool mini : {true, false}) {
        SCOPED_TRACE(mini ? "mini stream" : "sectors");
        Bytes removed = link;
        if (!mini)
            removed.resize(5000, 0);
        Layout layout = Build({{u"1", kept}, {u"2", removed}});
        // Index 1 is the second stream, "2". The layout's firstSectors still tells afterwards
        // where its bytes began.
        compoundbuild::RemoveStream(layout, 1, false);
        const Bytes& file = layout.file;

        Ref<IStorage> root;
        ASSERT_EQ(ole32::OpenCompoundFile(file.data(), file.size(), root.put(), nullptr), S_OK);
        Ref<ole32::ICompoundFileLayout> view;
        ASSERT_EQ(root->QueryInterface(ole32::IID_ICompoundFileLayout, view.putVoid()), S_OK);
        const ole32::CompoundFileFreeSpace space = view->FreeSpace();

        const unsigned at = mini ? layout.MiniSectorOffset(layout.firstSectors[1])
                                 : layout.SectorOffset(layout.firstSectors[1]);
        std::vector<ole32::FileExtent> free = space.freeSectors;
        // Free mini sectors come as runs, each a sequence of extents in the file, and are
        // flattened here so that one search covers both kinds of free space.
        for (const ole32::FileRun& run : space.freeMiniSectors)
            free.insert(free.end(), run.begin(), run.end());
        bool covered = false;
        // The whole link must lie within a single extent. Two extents that merely touch would not
        // count, so neighbouring free sectors have to be reported as one.
        for (const ole32::FileExtent& extent : free)
            covered |= extent.offset <= at && at + link.size() <= extent.offset + extent.size;
        EXPECT_TRUE(covered);
        // The removal freed the space but did not wipe it, so the link can still be read at its
        // old place.
        EXPECT_TRUE(std::equal(link.begin(), link.end(), file.begin() + at));

        // This has to stop the test on failure, since the checks below index the first entry.
        ASSERT_EQ(space.unusedEntries.size(), 1u);
        EXPECT_EQ(space.unusedEntries[0].name, u"2");
        EXPECT_EQ(space.unusedEntries[0].size, removed.size());
        EXPECT_EQ(space.unusedEntries[0].inMiniStream, mini);
        EXPECT_TRUE(space.unusedEntries[0].startInFile);
        EXPECT_EQ(space.unusedEntries[0].startOffset, at);

        // The kept stream's last mini sector has 300 % 64 bytes of it, then slack.
        bool slack = false;
        for (const ole32::StreamSlack& piece : space.slack)
            if (piece.name == u"1")
                slack = piece.extent.offset == layout.MiniSectorOffset(layout.firstSectors[0]) + 300 &&
                        piece.extent.size == 5 * 64 - 300;
        EXPECT_TRUE(slack);
    }
}

}  // namespace
