// The file stream: opening modes and sharing, the errors of opening, the
// stream's reads, writes, seeks and status, and its read buffer.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "filestreams.h"

namespace {

using namespace filestreams;
using testsupport::Bytes;
using testsupport::TempDir;

// Exercises the file-backed IStream from opening to closing, on real files in a temporary folder.
// Tables of cases open one file twice to see which modes exclude each other, and try paths and
// modes that must fail. A fixture with a read-only stream over these ten bytes covers reading,
// seeking, status and reference counting, and a writable stream covers changes. The last part aims
// reads at the edges of the 64 KiB buffer and rewrites files behind an open stream, to pin down
// when buffered bytes and status may be kept and when they must be renewed.
const Bytes Content = {'l', 'i', 'n', 'k', ' ', 'b', 'y', 't', 'e', 's'};

// The modes the link access layer uses: reading that shares everything, and
// read-write access that denies other writers.
constexpr DWORD SharedReader = STGM_READ | STGM_SHARE_DENY_NONE;
// Locks out a second stream of the same mode, yet gets along with SharedReader in either order, as
// the sharing cases show.
constexpr DWORD Writer = STGM_READWRITE | STGM_SHARE_DENY_WRITE;

// Two modes opened one after the other on the same file, with the first stream still held, and
// what the second open must return.
struct SharingCase {
    const char* name;
    DWORD first;
    DWORD second;
    HRESULT secondResult;
};
void PrintTo(const SharingCase& c, std::ostream* os) { *os << c.name; }

class SharingTest : public testing::TestWithParam<SharingCase> {};

TEST_P(SharingTest, SecondOpenMeetsTheFirstOnesLock)
{
    const SharingCase& c = GetParam();
    // The folder is declared before the streams, so they are destroyed first and their files are
    // closed by the time it goes.
    TempDir dir;
    testsupport::WriteBytes(dir / "file.lnk", Content);
    Ref<IStream> first, second;
    ASSERT_EQ(OpenStream(dir / "file.lnk", c.first, first), S_OK);
    EXPECT_EQ(OpenStream(dir / "file.lnk", c.second, second), c.secondResult);
    // A refused open must leave the pointer empty as well as return the error.
    EXPECT_EQ(static_cast<bool>(second), c.secondResult == S_OK);
    // Releasing the first stream closes the file and drops its lock.
    first.reset();
    // Where the second open succeeded, its own lock has to go too, so that the last open meets
    // none.
    second.reset();
    EXPECT_EQ(OpenStream(dir / "file.lnk", c.second, second), S_OK);
}

// A pair clashes when either side denies what the other asks for. WriteOnlyDenyNoneThenWriter
// fails although the first stream denies nothing, because the second denies writers and one is
// already there. ExclusiveReaderThenDenyWriteReader fails between two readers, because the first
// denies reading too.
INSTANTIATE_TEST_SUITE_P(
    Modes, SharingTest,
    testing::Values(SharingCase{"TwoWriters", Writer, Writer, SharingViolation},
                    SharingCase{"WriterThenSharedReader", Writer, SharedReader, S_OK},
                    SharingCase{"SharedReaderThenWriter", SharedReader, Writer, S_OK},
                    SharingCase{"TwoSharedReaders", SharedReader, SharedReader, S_OK},
                    SharingCase{"DenyWriteReaderThenWriter", STGM_READ | STGM_SHARE_DENY_WRITE, Writer,
                                SharingViolation},
                    SharingCase{"WriterThenDenyWriteReader", Writer, STGM_READ | STGM_SHARE_DENY_WRITE,
                                SharingViolation},
                    SharingCase{"TwoDenyWriteReaders", STGM_READ | STGM_SHARE_DENY_WRITE,
                                STGM_READ | STGM_SHARE_DENY_WRITE, S_OK},
                    SharingCase{"ExclusiveReaderThenDenyWriteReader", STGM_READ | STGM_SHARE_EXCLUSIVE,
                                STGM_READ | STGM_SHARE_DENY_WRITE, SharingViolation},
                    SharingCase{"WriteOnlyDenyNoneThenWriter", STGM_WRITE | STGM_SHARE_DENY_NONE, Writer,
                                SharingViolation},
                    SharingCase{"WriterThenCreator", Writer, STGM_CREATE | STGM_WRITE, SharingViolation}),
    CaseName());

// Creating empties an existing file, so the lock has to be obtained before the file is cut. If the
// open itself truncated, the refused creator would still have destroyed the ten bytes that the
// writer holds.
TEST(FileStreamOpen, CreatingOverALockedFileLeavesItWhole)
{
    TempDir dir;
    testsupport::WriteBytes(dir / "file.lnk", Content);
    Ref<IStream> writer, creator;
    ASSERT_EQ(OpenStream(dir / "file.lnk", Writer, writer), S_OK);
    EXPECT_EQ(OpenStream(dir / "file.lnk", STGM_CREATE | STGM_READWRITE, creator), SharingViolation);
    EXPECT_EQ(testsupport::ReadBytes(dir / "file.lnk"), Content);
}

TEST(FileStreamOpen, CreateMakesANewFileAndEmptiesAnOldOne)
{
    TempDir dir;
    Ref<IStream> stream;
    ASSERT_EQ(OpenStream(dir / "new.lnk", STGM_CREATE | STGM_WRITE, stream), S_OK);
    EXPECT_TRUE(testsupport::fs::exists(dir / "new.lnk"));
    // Closes the new file before the variable is used again for the old one.
    stream.reset();

    testsupport::WriteBytes(dir / "old.lnk", Content);
    ASSERT_EQ(OpenStream(dir / "old.lnk", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, stream), S_OK);
    // The stream is released before the file is read back, so the check sees what is left on disk
    // after closing.
    stream.reset();
    EXPECT_TRUE(testsupport::ReadBytes(dir / "old.lnk").empty());
}

struct OpenFailureCase {
    const char* name;
    const char* path;  // relative to the test folder, which holds "file" and "folder/"
    DWORD mode;
    HRESULT result;
};
void PrintTo(const OpenFailureCase& c, std::ostream* os) { *os << c.name; }

class OpenFailureTest : public testing::TestWithParam<OpenFailureCase> {};

// The path and mode vary while the folder's content stays the same. The out pointer starts as a
// non-null address that is no stream, so an error path that forgets to clear it is caught.
TEST_P(OpenFailureTest, FailsWithTheMatchingCodeAndNoStream)
{
    const OpenFailureCase& c = GetParam();
    TempDir dir;
    testsupport::WriteBytes(dir / "file", Content);
    testsupport::fs::create_directory(dir / "folder");
    IStream* stream = reinterpret_cast<IStream*>(&dir);  // must be cleared
    EXPECT_EQ(SHCreateStreamOnFileW(WidePath(dir / c.path).c_str(), c.mode, &stream), c.result);
    EXPECT_EQ(stream, nullptr);
}

// A missing folder gives the same code as a missing file; only a path that runs through a regular
// file gives PathNotFound. The last four cases use a file that exists, so their error comes from
// the mode alone: 0x3 sets both the write and the read-write bit, 0x50 lies above deny-none
// (0x40), and creating without write access asks to empty a file that may not be written.
INSTANTIATE_TEST_SUITE_P(
    Errors, OpenFailureTest,
    testing::Values(OpenFailureCase{"MissingFile", "absent.lnk", SharedReader, FileNotFound},
                    OpenFailureCase{"MissingFolder", "absent/x.lnk", SharedReader, FileNotFound},
                    OpenFailureCase{"FileUsedAsFolder", "file/x.lnk", SharedReader, PathNotFound},
                    OpenFailureCase{"FolderForReading", "folder", SharedReader, AccessDenied},
                    OpenFailureCase{"FolderForWriting", "folder", Writer, AccessDenied},
                    OpenFailureCase{"AccessBitsBoth", "file", 0x3, E_INVALIDARG},
                    OpenFailureCase{"SharingBeyondDenyNone", "file", 0x50, E_INVALIDARG},
                    OpenFailureCase{"UnknownModeBit", "file", 0x00010000, E_INVALIDARG},
                    OpenFailureCase{"CreateWithoutWriteAccess", "file", STGM_CREATE | STGM_READ, E_INVALIDARG}),
    CaseName());

// A null path is a bad argument and a null out pointer is E_POINTER, whether or not a file named x
// exists in the working directory.
TEST(FileStreamOpen, NullArgumentsAreRefused)
{
    IStream* stream = nullptr;
    EXPECT_EQ(SHCreateStreamOnFileW(nullptr, SharedReader, &stream), E_INVALIDARG);
    EXPECT_EQ(SHCreateStreamOnFileW(u"x", SharedReader, nullptr), E_POINTER);
}

TEST(FileStreamOpen, UnreadableFileIsAccessDenied)
{
    // Root bypasses permission bits, so the open would succeed and the test would fail for no
    // fault of the stream.
    if (geteuid() == 0)
        GTEST_SKIP() << "skipped: running as root, which reads files whatever their mode";
    TempDir dir;
    testsupport::WriteBytes(dir / "locked.lnk", Content);
    testsupport::fs::permissions(dir / "locked.lnk", testsupport::fs::perms::none);
    Ref<IStream> stream;
    EXPECT_EQ(OpenStream(dir / "locked.lnk", SharedReader, stream), AccessDenied);
}

// On POSIX systems a plain open of a pipe for reading blocks until a writer appears. No writer
// ever comes here, so an implementation that waits would hang this test instead of failing it.
TEST(FileStreamOpen, PipeIsRefusedWithoutWaitingForAWriter)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    Ref<IStream> stream;
    EXPECT_EQ(OpenStream(dir / "pipe", SharedReader, stream), AccessDenied);
}

// The bytes E9 and FF do not form valid UTF-8, so the wide path carries each as the lone surrogate
// 0xDC00 plus the byte: E9 becomes 0xDCE9. Opening must turn them back into the same raw bytes,
// and reading the content proves that the right file was found.
TEST(FileStreamOpen, EscapedBytesNameTheFileWithThoseRawBytes)
{
    TempDir dir;
    testsupport::WriteBytes(dir / std::string("caf\xE9\xFF.lnk"), Content);
    std::u16string path = WidePath(dir.path()) + u"/caf" + char16_t(0xDCE9) + char16_t(0xDCFF) + u".lnk";
    Ref<IStream> stream;
    ASSERT_EQ(SHCreateStreamOnFileW(path.c_str(), SharedReader, stream.put()), S_OK);
    Bytes read(Content.size());
    EXPECT_EQ(IStream_Read(stream.get(), read.data(), static_cast<ULONG>(read.size())), S_OK);
    EXPECT_EQ(read, Content);
}

// U+00E9 must reach the file system as the two bytes C3 A9. 0xD800 is a high surrogate without its
// partner and is not one of the byte escapes, so the name is refused before it can be mistaken for
// a missing file.
TEST(FileStreamOpen, WideNamesBecomeUtf8AndOtherLoneSurrogatesAreInvalid)
{
    TempDir dir;
    testsupport::WriteBytes(dir / "\xC3\xA9t\xC3\xA9.lnk", Content);
    Ref<IStream> stream;
    std::u16string base = WidePath(dir.path()) + u"/";
    EXPECT_EQ(SHCreateStreamOnFileW((base + u"\u00E9t\u00E9.lnk").c_str(), SharedReader, stream.put()), S_OK);
    EXPECT_EQ(SHCreateStreamOnFileW((base + char16_t(0xD800) + u".lnk").c_str(), SharedReader, stream.put()),
              InvalidName);
}

// Gives each test its own read-only stream at position 0 over the ten bytes of Content.
class OpenStreamTest : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::WriteBytes(dir / "file.lnk", Content);
        // A fatal failure in SetUp makes the framework skip the test body, so the tests may use
        // the stream unchecked.
        ASSERT_EQ(OpenStream(dir / "file.lnk", SharedReader, stream), S_OK);
    }
    TempDir dir;
    // Declared after dir, so it is destroyed first and the file is closed before the folder goes.
    Ref<IStream> stream;
};

// Four of the ten bytes are taken first, so a request for 16 gets the remaining 6 with S_FALSE,
// and the next gets 0, again with S_FALSE. A short read is therefore no failure, and callers must
// look at the count.
TEST_F(OpenStreamTest, ReadGivesFewerBytesAtTheEndWithSFalse)
{
    BYTE buffer[16] = {};
    // Starts at a count that no read here can give, so a count that is not written shows.
    ULONG read = 99;
    EXPECT_EQ(stream->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::memcmp(buffer, "link", 4), 0);
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_FALSE);
    EXPECT_EQ(read, 6u);
    EXPECT_EQ(std::memcmp(buffer, " bytes", 6), 0);
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
}

TEST_F(OpenStreamTest, SeekFromEachOriginAndRefuseNegativePositions)
{
    ULARGE_INTEGER position{};
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{3}, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3u);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{2}, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 5u);
    // 10 - 4 = 6, so the four bytes read next are the last ones, "ytes".
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-4}, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 6u);
    BYTE buffer[4];
    EXPECT_EQ(IStream_Read(stream.get(), buffer, 4), S_OK);
    EXPECT_EQ(std::memcmp(buffer, "ytes", 4), 0);
    // Past the end is a valid position; before the start is not, and leaves the position alone.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{100}, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 100u);
    // 10 - 11 = -1, one byte before the start.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-11}, STREAM_SEEK_END, &position), NegativeSeek);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{-1}, STREAM_SEEK_SET, nullptr), NegativeSeek);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{INT64_MIN}, STREAM_SEEK_CUR, nullptr), NegativeSeek);
    // Still 100 after three refused seeks: a failed seek must not move the stream.
    EXPECT_EQ(Position(stream.get()), 100u);
    // The origins are 0, 1 and 2, so 3 is the first value that names none.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, 3, nullptr), E_INVALIDARG);
}

TEST_F(OpenStreamTest, StatGivesSizeTypeAndModeWithoutAName)
{
    STATSTG stat;
    // Filled with junk so that a size, type, mode or name the stream leaves unset cannot pass by
    // being zero already.
    std::memset(&stat, 0xCC, sizeof stat);
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, Content.size());
    EXPECT_EQ(stat.type, STGTY_STREAM);
    EXPECT_EQ(stat.grfMode, SharedReader);
    // STATFLAG_DEFAULT asks for the name, but this stream reports none, so the caller has no
    // string to free.
    EXPECT_EQ(stat.pwcsName, nullptr);
    // A FILETIME counts 100 ns steps from 1601, so a present-day time has a non-zero upper half.
    EXPECT_NE(stat.mtime.dwHighDateTime, 0u);
    EXPECT_EQ(stream->Stat(nullptr, STATFLAG_NONAME), E_POINTER);
}

// Both calls must fail without touching the file; a resize to 0 that got through would show as an
// empty file.
TEST_F(OpenStreamTest, ReadOnlyStreamRefusesWritesAndResizing)
{
    EXPECT_EQ(stream->Write("x", 1, nullptr), AccessDenied);
    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{0}), AccessDenied);
    EXPECT_EQ(testsupport::ReadBytes(dir / "file.lnk"), Content);
}

TEST_F(OpenStreamTest, QueryInterfaceGivesTheStreamAndCountsReferences)
{
    void* object = nullptr;
    ASSERT_EQ(stream->QueryInterface(IID_ISequentialStream, &object), S_OK);
    EXPECT_EQ(object, static_cast<void*>(stream.get()));
    // QueryInterface added a reference, so giving it back leaves only the one that the fixture
    // holds.
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->QueryInterface(IID_IPersistStream, &object), E_NOINTERFACE);
    // object still held the earlier pointer, so the failed query has to clear it.
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(stream->Commit(0), S_OK);
    EXPECT_EQ(stream->Clone(nullptr), E_NOTIMPL);
}

TEST(FileStreamWrite, WritesResizesAndReadsBack)
{
    TempDir dir;
    testsupport::WriteBytes(dir / "file.lnk", Content);
    Ref<IStream> stream;
    ASSERT_EQ(OpenStream(dir / "file.lnk", Writer, stream), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("LINK", 4, &written), S_OK);
    EXPECT_EQ(written, 4u);
    // Cuts "LINK bytes" to its first 6 bytes, "LINK b".
    EXPECT_EQ(stream->SetSize(ULARGE_INTEGER{6}), S_OK);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 6u);
    // The write left the position at 4, so the stream has to go back to the start to read all six
    // bytes.
    EXPECT_EQ(IStream_Reset(stream.get()), S_OK);
    BYTE buffer[6];
    EXPECT_EQ(IStream_Read(stream.get(), buffer, 6), S_OK);
    EXPECT_EQ(std::memcmp(buffer, "LINK b", 6), 0);
    stream.reset();
    EXPECT_EQ(testsupport::ReadBytes(dir / "file.lnk"), (Bytes{'L', 'I', 'N', 'K', ' ', 'b'}));
}

}  // namespace

// ---------------------------------------------------------------- the read buffer

// Bytes that tell their own offset, so that a read from the wrong place shows.
Bytes Numbered(std::size_t size)
{
    Bytes bytes(size);
    // 7 * index alone repeats every 256 bytes, so a read that is wrong by a whole buffer would go
    // unseen. The index / 251 term breaks that: offset 0 holds 0, while offset 65536 holds 261 &
    // 0xFF = 5.
    for (std::size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<unsigned char>((index * 7 + index / 251) & 0xFF);
    return bytes;
}

// One read, with an optional seek before it.
struct ReadStep {
    LONGLONG seekTo;  // -1: read on from where the last read ended
    ULONG size;
};
struct ReadPattern {
    const char* name;
    std::size_t fileSize;
    std::vector<ReadStep> steps;
};
void PrintTo(const ReadPattern& p, std::ostream* os) { *os << p.name; }

class ReadPatternTest : public testing::TestWithParam<ReadPattern> {};

// Each read gives exactly the file's bytes at the position, whether the buffer
// holds them, holds part of them, or the read goes past it.
TEST_P(ReadPatternTest, GivesTheFilesBytesAtEveryPosition)
{
    const ReadPattern& p = GetParam();
    TempDir dir;
    const Bytes content = Numbered(p.fileSize);
    Ref<IStream> stream;
    StreamOver(dir, content, stream);
    ULONGLONG position = 0;
    for (const ReadStep& step : p.steps) {
        if (step.seekTo >= 0) {
            ASSERT_EQ(stream->Seek(LARGE_INTEGER{step.seekTo}, STREAM_SEEK_SET, nullptr), S_OK);
            position = static_cast<ULONGLONG>(step.seekTo);
        }
        Bytes read(step.size, 0xEE);
        ULONG count = 0;
        const HRESULT result = stream->Read(read.data(), step.size, &count);
        // The position is compared first because the subtraction is unsigned: in a file of 1327
        // bytes, 16 bytes at 1320 give 7, while at 5000 the difference would wrap to a huge number
        // instead of giving 0.
        const std::size_t expected = position < content.size() ? std::min<std::size_t>(step.size, content.size() - position) : 0;
        SCOPED_TRACE("read of " + std::to_string(step.size) + " at " + std::to_string(position));
        EXPECT_EQ(result, expected == step.size ? S_OK : S_FALSE);
        ASSERT_EQ(count, expected);
        EXPECT_TRUE(std::equal(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(count),
                               content.begin() + static_cast<std::ptrdiff_t>(position)));
        // Advances by what was delivered, not by what was asked, so a read cut short at the end
        // keeps the two positions in step.
        position += count;
        // The caller's position must not reveal how far the buffer has read ahead. The query is
        // itself a seek by 0, so it also checks that such a seek does not disturb the next read.
        EXPECT_EQ(Position(stream.get()), position);
    }
}

// The cases place their reads around multiples of this size.
constexpr std::size_t Buffer = 64 * 1024;

// The small files fit in one buffer and test short reads, going back and starting past the end. In
// the third large read, {2 * Buffer - 1, 2} takes one byte on each side of an edge. The next asks
// for more than a buffer at once and ends at 196614 of 196708 bytes, so the final request for 3 *
// Buffer gets only 94. LargeFileBackAndForth jumps backwards, so bytes buffered for a later offset
// must not be served for an earlier one.
INSTANTIATE_TEST_SUITE_P(
    Buffer, ReadPatternTest,
    testing::Values(
        ReadPattern{"SmallFileFieldByField", 1327, {{-1, 76}, {-1, 2}, {-1, 231}, {0, 76}, {-1, 2000}, {-1, 1}}},
        ReadPattern{"SmallFileWholeThenPastItsEnd", 1327, {{-1, 1327}, {-1, 10}, {5000, 4}, {1320, 16}}},
        ReadPattern{"EmptyFile", 0, {{-1, 4}, {10, 1}}},
        ReadPattern{"LargeFileAcrossTheBufferEnd", 3 * Buffer + 100,
                    {{-1, 10}, {Buffer - 3, 8}, {-1, 2}, {2 * Buffer - 1, 2}, {-1, Buffer + 5}, {-1, 3 * Buffer}}},
        ReadPattern{"LargeFileBackAndForth", 2 * Buffer + 9,
                    {{2 * Buffer, 4}, {0, 4}, {Buffer, Buffer}, {Buffer - 1, Buffer + 2}, {-1, 100}, {5, 2 * Buffer}}}),
    CaseName());

// A read-write stream reads what it wrote, wherever its buffer stood, and its
// status tells the size its writes gave the file.
TEST(FileStreamBuffer, WritesAreReadBackAndTheStatusFollowsThem)
{
    TempDir dir;
    testsupport::WriteBytes(dir / "file.lnk", Content);
    Ref<IStream> stream;
    ASSERT_EQ(OpenStream(dir / "file.lnk", Writer, stream), S_OK);
    BYTE buffer[32] = {};
    // Gets bytes into the buffer before the write, so that stale ones could show afterwards.
    EXPECT_EQ(IStream_Read(stream.get(), buffer, 4), S_OK);
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{5}, STREAM_SEEK_SET, nullptr), S_OK);
    // 14 bytes from offset 5 overwrite the last five and extend the file to 19.
    EXPECT_EQ(IStream_Write(stream.get(), "BYTES AND MORE", 14), S_OK);
    EXPECT_EQ(IStream_Reset(stream.get()), S_OK);
    ULONG read = 0;
    EXPECT_EQ(stream->Read(buffer, sizeof buffer, &read), S_FALSE);
    ASSERT_EQ(read, 19u);
    // A stream that still served its old buffer would give "link bytes" here.
    EXPECT_EQ(std::memcmp(buffer, "link BYTES AND MORE", 19), 0);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 19u);
    ULARGE_INTEGER end{};
    // Seeking from the end has to use the grown size too, not the 10 bytes known at opening.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &end), S_OK);
    EXPECT_EQ(end.QuadPart, 19u);
}

// Rewrites the file in place (the same inode) with `bytes`, as another program
// may while a stream reads it.
void RewriteInPlace(const testsupport::fs::path& file, const Bytes& bytes)
{
    // Without O_CREAT the file must already exist, and truncating keeps its inode. Replacing the
    // file by a rename would leave the stream on the old one, and the tests would see no change.
    const int descriptor = open(file.c_str(), O_WRONLY | O_TRUNC);
    // A fatal assertion in a helper returns only from the helper, so the calling test runs on
    // after a failure here.
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(descriptor);
}

// A small file is read once, whole: rewritten in place after that, the stream
// still gives the one version it read, and its status tells that version.
TEST(FileStreamBuffer, SmallFileReadWholeStaysTheVersionThatWasRead)
{
    TempDir dir;
    Ref<IStream> stream;
    StreamOver(dir, Content, stream);
    BYTE buffer[4];
    // Asking for 4 bytes is enough to make the stream take in all 10.
    ASSERT_EQ(IStream_Read(stream.get(), buffer, 4), S_OK);
    RewriteInPlace(dir / "stream.bin", Bytes(40, 'X'));
    EXPECT_EQ(IStream_Reset(stream.get()), S_OK);
    BYTE again[16] = {};
    ULONG read = 0;
    EXPECT_EQ(stream->Read(again, sizeof again, &read), S_FALSE);
    // The request for 16 has to give the old ten bytes, not sixteen X.
    EXPECT_EQ(Bytes(again, again + read), Content);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    // 10 and not 40: status and content must describe the same version of the file.
    EXPECT_EQ(stat.cbSize.QuadPart, Content.size());
}

// A file larger than the buffer is read in parts, so its status is taken
// again after a read: a change that another program made since shows there,
// and the bytes read after it are the new ones.
TEST(FileStreamBuffer, LargeFileChangedWhileReadShowsTheChangeInItsStatus)
{
    TempDir dir;
    // Ten bytes more than the buffer holds, so a single fill cannot cover the file.
    const Bytes content = Numbered(Buffer + 10);
    Ref<IStream> stream;
    StreamOver(dir, content, stream);
    STATSTG before{};
    ASSERT_EQ(stream->Stat(&before, STATFLAG_NONAME), S_OK);
    BYTE buffer[4];
    ASSERT_EQ(IStream_Read(stream.get(), buffer, 4), S_OK);
    const Bytes changed(Buffer + 20, 'Y');
    RewriteInPlace(dir / "stream.bin", changed);
    STATSTG after{};
    // This call belongs to the case: it comes between the rewrite and the second read, which must
    // then no longer be served from the old buffer.
    ASSERT_EQ(stream->Stat(&after, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(after.cbSize.QuadPart, changed.size());
    EXPECT_EQ(IStream_Read(stream.get(), buffer, 4), S_OK);
    // The read goes on at offset 4, where the old content held 4 * 7 = 28, so four Y can only come
    // from the rewritten file.
    EXPECT_EQ(Bytes(buffer, buffer + 4), Bytes(4, 'Y'));
}

// A read that starts at the old end of a file that has grown since its status
// was taken, and takes as many bytes as that old size, does not read the file
// whole: the status is taken again and tells the grown size.
TEST(FileStreamBuffer, ReadFromTheOldEndOfAGrownFileRenewsTheStatus)
{
    TempDir dir;
    Ref<IStream> stream;
    StreamOver(dir, Content, stream);
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(Content.size());
    ASSERT_EQ(stream->Seek(end, STREAM_SEEK_SET, nullptr), S_OK);
    Bytes grown = Content;
    // The content twice over, 20 bytes, so the second half starts exactly at the old end.
    grown.insert(grown.end(), Content.begin(), Content.end());
    RewriteInPlace(dir / "stream.bin", grown);
    Bytes tail(Content.size());
    ULONG read = 0;
    // Ten bytes are asked for and delivered, the same number as the old size. Comparing the count
    // alone would take this for a read of the whole file and keep the outdated size of 10; the
    // read's starting position has to count as well.
    ASSERT_EQ(stream->Read(tail.data(), static_cast<ULONG>(tail.size()), &read), S_OK);
    EXPECT_EQ(read, Content.size());
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, grown.size());
}
