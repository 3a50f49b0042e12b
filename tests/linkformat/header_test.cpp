// The header view: every field of the platform record from its little-endian
// bytes, the record written back byte for byte, and the shell link check.
#include <gtest/gtest.h>

#include <numeric>

#include "linkformat/header.h"
#include "viewbytes.h"

namespace viewtest {
namespace {

// 76 bytes that all differ (1, 2, 3, ...), so that a field read from the wrong
// place or in the wrong byte order shows.
Bytes CountingHeader()
{
    Bytes bytes(linkformat::LinkHeaderSize);
    std::iota(bytes.begin(), bytes.end(), BYTE{1});
    return bytes;
}

// The little-endian value of `size` bytes at `offset` of the counting header.
ULONGLONG Expected(std::size_t offset, std::size_t size)
{
    ULONGLONG value = 0;
    for (std::size_t index = size; index-- > 0;)
        value = value << 8 | (offset + index + 1);
    return value;
}

TEST(HeaderView, FillsEveryFieldFromItsBytes)
{
    const Bytes bytes = CountingHeader();
    const linkformat::SHELL_LINK_HEADER header = *linkformat::ReadHeader(View(bytes));
    EXPECT_EQ(header.HeaderSize, Expected(0, 4));
    EXPECT_EQ(header.LinkCLSID.Data1, Expected(4, 4));
    EXPECT_EQ(header.LinkCLSID.Data2, Expected(8, 2));
    EXPECT_EQ(header.LinkCLSID.Data3, Expected(10, 2));
    EXPECT_EQ(header.LinkCLSID.Data4[0], 13);
    EXPECT_EQ(header.LinkFlags, Expected(20, 4));
    EXPECT_EQ(header.FileAttributes, Expected(24, 4));
    EXPECT_EQ(header.CreationTime.dwLowDateTime, Expected(28, 4));
    EXPECT_EQ(header.CreationTime.dwHighDateTime, Expected(32, 4));
    EXPECT_EQ(header.AccessTime.dwLowDateTime, Expected(36, 4));
    EXPECT_EQ(header.WriteTime.dwHighDateTime, Expected(48, 4));
    EXPECT_EQ(header.FileSize, Expected(52, 4));
    EXPECT_EQ(static_cast<DWORD>(header.IconIndex), Expected(56, 4));
    EXPECT_EQ(header.ShowCommand, Expected(60, 4));
    EXPECT_EQ(header.HotKey, Expected(64, 2));
    EXPECT_EQ(header.Reserved1, Expected(66, 2));
    EXPECT_EQ(header.Reserved2, Expected(68, 4));
    EXPECT_EQ(header.Reserved3, Expected(72, 4));
    // Written back, every byte is where it was.
    const linkformat::HeaderBytes written = linkformat::WriteHeader(header);
    EXPECT_EQ(Bytes(written.begin(), written.end()), bytes);
}

TEST(HeaderView, NeedsAllSeventySixBytes)
{
    const Bytes bytes = CountingHeader();
    EXPECT_FALSE(linkformat::ReadHeader(linkformat::BoundedBytes(bytes.data(), linkformat::LinkHeaderSize - 1)));
    EXPECT_FALSE(linkformat::ReadHeader(linkformat::BoundedBytes()));
}

TEST(HeaderView, AShellLinkHeaderHasItsSizeAndClass)
{
    const linkformat::SHELL_LINK_HEADER fresh = linkformat::NewHeader();
    EXPECT_EQ(fresh.ShowCommand, DWORD{SW_SHOWNORMAL});
    const linkformat::HeaderBytes written = linkformat::WriteHeader(fresh);
    // The class as stored: 01 14 02 00 00 00 00 00 C0 00 00 00 00 00 00 46.
    const Bytes stored = {0x4C, 0, 0, 0, 0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 20), stored);
    EXPECT_TRUE(linkformat::HasShellLinkSignature(linkformat::BoundedBytes(written.data(), written.size())));
    // The signature is the first 20 bytes: a header cut after them still has it.
    EXPECT_TRUE(linkformat::HasShellLinkSignature(linkformat::BoundedBytes(stored.data(), stored.size())));
    EXPECT_FALSE(linkformat::HasShellLinkSignature(linkformat::BoundedBytes(stored.data(), stored.size() - 1)));

    Bytes other = stored;
    other[0] = 77;
    EXPECT_FALSE(linkformat::HasShellLinkSignature(linkformat::BoundedBytes(other.data(), other.size())));
    other = stored;
    other[19] = 0x47;
    EXPECT_FALSE(linkformat::HasShellLinkSignature(linkformat::BoundedBytes(other.data(), other.size())));
}

}  // namespace
}  // namespace viewtest
