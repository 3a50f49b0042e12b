// Item ID lists: walking, sizing and copying, reading a stored list from a
// stream, and the export table that reaches the reader by ordinal.

#include <cstring>

#include "../shlwapi/filestreams.h"
#include "platform/kernel32.h"
#include "platform/shell32.h"

namespace {

using namespace filestreams;
using testsupport::Bytes;
using testsupport::TempDir;

// Runs the item list functions over lists kept as plain bytes and compares addresses, sizes and
// contents. ListBytes measures a list with ILGetSize before copying it, so the clone and stream
// tests lean on the sizing that WalkSizeAndCopy checks by hand. Lists handed back by ILClone and
// ILLoadFromStream belong to the test and are released with ILFree. The stream cases are stored
// forms placed behind a short header, and the last test compares addresses from the export table
// with the linked functions.
Bytes ListBytes(PCUIDLIST_RELATIVE list)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(list);
    return Bytes(bytes, bytes + ILGetSize(list));
}

// Two items of 4 and 3 bytes, then the end marker.
const Bytes TwoItems = {4, 0, 0x1F, 0xAA, 3, 0, 0x31, 0, 0};

TEST(ItemIdList, WalkSizeAndCopy)
{
    auto list = reinterpret_cast<PCUIDLIST_RELATIVE>(TwoItems.data());
    EXPECT_EQ(ILGetSize(list), TwoItems.size());
    PUIDLIST_RELATIVE second = ILGetNext(list);
    ASSERT_EQ(reinterpret_cast<const BYTE*>(second), TwoItems.data() + 4);
    PUIDLIST_RELATIVE end = ILGetNext(second);
    ASSERT_EQ(reinterpret_cast<const BYTE*>(end), TwoItems.data() + 7);
    // The sizes 4 and 3 put the end marker at 0 + 4 + 3 = 7. Stepping from it gives null, not the
    // marker again, which lets a walk stop.
    EXPECT_EQ(ILGetNext(end), nullptr);
    EXPECT_EQ(ILGetNext(nullptr), nullptr);
    EXPECT_EQ(ILGetSize(end), 2u);
    EXPECT_EQ(ILGetSize(nullptr), 0u);

    // A copy from an item holds that item and what follows it, end marker included.
    PUIDLIST_RELATIVE copy = ILClone(second);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ListBytes(copy), (Bytes{3, 0, 0x31, 0, 0}));
    ILFree(copy);
    EXPECT_EQ(ILClone(nullptr), nullptr);
    ILFree(nullptr);
}

TEST(ItemIdList, ShortItemsAreStepped)
{
    // A 2-byte item, then a 1-byte item whose successor (here the end marker)
    // starts at the very next byte.
    const Bytes shortItems = {2, 0, 1, 0, 0};
    // Sizes are followed literally. The item at 0 has size 2 and the one at 2 has size 1, so the
    // next size field is read at 3, overlapping the high byte of the one before. Bytes 3 and 4 are
    // zero, which makes 3 + 2 = 5 bytes in all.
    auto list = reinterpret_cast<PCUIDLIST_RELATIVE>(shortItems.data());
    PUIDLIST_RELATIVE oneByte = ILGetNext(list);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(oneByte), shortItems.data() + 2);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(ILGetNext(oneByte)), shortItems.data() + 3);
    EXPECT_EQ(ILGetSize(list), 5u);
}

TEST(ShellAllocator, ZeroBytesIsAValidBlock)
{
    void* block = SHAlloc(0);
    EXPECT_NE(block, nullptr);
    SHFree(block);
    SHFree(nullptr);
}

struct LoadCase {
    const char* name;
    Bytes stored;  // the 16-bit IDListSize and what follows it
    HRESULT result;
    Bytes list;  // the list handed back, end marker included
    // Counted from the size field on, without the 3-byte header; left at 0 and not compared in the
    // failing cases.
    ULONGLONG consumed;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ILLoadFromStreamTest : public testing::TestWithParam<LoadCase> {};

TEST_P(ILLoadFromStreamTest, GivesAWellFormedListOrFails)
{
    const LoadCase& c = GetParam();
    TempDir dir;
    Ref<IStream> stream;
    // The bytes ahead of the list make the reader start at the stream's current position. One that
    // went back to the beginning would take 'H' and 'D' for the size.
    Bytes file = {'H', 'D', 'R'};
    file.insert(file.end(), c.stored.begin(), c.stored.end());
    StreamOver(dir, file, stream, 3);
    PUIDLIST_RELATIVE list = reinterpret_cast<PUIDLIST_RELATIVE>(&dir);  // must be replaced
    ASSERT_EQ(ILLoadFromStream(stream.get(), &list), c.result);
    if (FAILED(c.result)) {
        EXPECT_EQ(list, nullptr);
        return;
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListBytes(list), c.list);
    EXPECT_EQ(Position(stream.get()), 3 + c.consumed);
    ILFree(list);
}

// The stream moves by 2 plus the stored size, whatever the list's own length: with bytes dropped
// after the end marker it is 2 + 8 = 10, though the list has 6. A stream that ends too early gives
// HandleEof; bytes that are present but don't form whole items give InvalidData.
INSTANTIATE_TEST_SUITE_P(
    Stored, ILLoadFromStreamTest,
    testing::Values(
        LoadCase{"Empty", {0, 0}, S_OK, {0, 0}, 2},
        LoadCase{"EndMarkerOnly", {2, 0, 0, 0}, S_OK, {0, 0}, 4},
        LoadCase{"WellFormed", {9, 0, 4, 0, 0x1F, 0xAA, 3, 0, 0x31, 0, 0}, S_OK, TwoItems, 11},
        LoadCase{"MissingEndMarker", {7, 0, 4, 0, 0x1F, 0xAA, 3, 0, 0x31}, S_OK, TwoItems, 9},
        LoadCase{"BytesAfterTheEndMarkerAreDropped", {8, 0, 4, 0, 0x1F, 0xAA, 0, 0, 0xEE, 0xEE}, S_OK,
                 {4, 0, 0x1F, 0xAA, 0, 0}, 10},
        LoadCase{"ShortItems", {5, 0, 2, 0, 1, 0, 0}, S_OK, {2, 0, 1, 0, 0}, 7},
        LoadCase{"ShortItemFillingTheBytes", {2, 0, 2, 0}, S_OK, {2, 0, 0, 0}, 4},
        LoadCase{"ItemOverrun", {6, 0, 4, 0, 0x1F, 0xAA, 9, 0}, InvalidData},
        LoadCase{"ItemSizeFieldCutOff", {5, 0, 4, 0, 0x1F, 0xAA, 0}, InvalidData},
        LoadCase{"SizeFieldPastTheEnd", {10, 0, 4, 0, 0x1F, 0xAA}, HandleEof},
        LoadCase{"LargestSizeInASmallFile", {0xFF, 0xFF, 0, 0}, HandleEof},
        LoadCase{"NoSizeField", {7}, HandleEof}),
    CaseName());

TEST(ILLoadFromStream, NullArgumentsAreRefused)
{
    PUIDLIST_RELATIVE list = nullptr;
    EXPECT_EQ(ILLoadFromStream(nullptr, &list), E_INVALIDARG);
    EXPECT_EQ(list, nullptr);
    TempDir dir;
    Ref<IStream> stream;
    StreamOver(dir, Bytes{0, 0}, stream);
    EXPECT_EQ(ILLoadFromStream(stream.get(), nullptr), E_POINTER);
}

TEST(Shell32Exports, TheListReaderIsReachedByOrdinalOnly)
{
    HMODULE shell32 = LoadLibraryA("SHELL32");
    ASSERT_NE(shell32, nullptr);
    FARPROC reader = reinterpret_cast<FARPROC>(ILLoadFromStream);
    EXPECT_EQ(GetProcAddress(shell32, MAKEINTRESOURCEA(26)), reader);
    EXPECT_EQ(GetProcAddress(shell32, MAKEINTRESOURCEA(846)), reader);
    EXPECT_EQ(GetProcAddress(shell32, "ILLoadFromStream"), nullptr);
    EXPECT_EQ(GetProcAddress(shell32, "SHParseDisplayName"), reinterpret_cast<FARPROC>(SHParseDisplayName));
    EXPECT_EQ(GetProcAddress(shell32, "SHAlloc"), reinterpret_cast<FARPROC>(SHAlloc));
    EXPECT_EQ(GetProcAddress(shell32, "ILGetNext"), reinterpret_cast<FARPROC>(ILGetNext));
    FreeLibrary(shell32);
}

}  // namespace
