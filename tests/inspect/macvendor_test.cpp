// A tracker's MAC address named by the system's IEEE registry (ieee-data),
// and null without it or for a locally administered address.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "host/macvendors.h"
#include "inspectlinks.h"

namespace inspecttest {
namespace {

using testsupport::PutU32;

// A link whose tracker's file ID is a version-1 UUID made on `node`.
Bytes LinkWithTrackerNode(const std::array<BYTE, 6>& node)
{
    Bytes tracker;
    PutU32(tracker, 0x58);
    PutU32(tracker, 0);
    Append(tracker, Bytes(16, 0));
    const GUID volume{0xA8F56EDA, 0xFDC9, 0x4D88, {0xAB, 0x07, 0x72, 0x62, 0xC1, 0x7F, 0x9D, 0xE2}};
    const GUID file{0xDF5F60BE, 0xC68F, 0x11E5, {0xB2, 0xB2, node[0], node[1], node[2], node[3], node[4], node[5]}};
    for (int twice = 0; twice < 2; ++twice)
        Append(tracker, GuidBytes(volume) + GuidBytes(file));
    LinkSpec spec;
    spec.blocks = {Block(0xA0000003, tracker)};
    return spec.Build();
}

TEST(InspectMacVendor, ComesFromTheSystemRegistry)
{
    testsupport::TempDir dir;
    const bool registry = std::filesystem::exists(host::SystemOuiRegistryPath);
    // 00:15:5d is Microsoft's block (its virtual machines' adapters).
    EXPECT_EQ(At(RecordOf(dir, LinkWithTrackerNode({0x00, 0x15, 0x5D, 0x01, 0x6D, 0x02})), "/extra_data/0/mac_vendor"),
              registry ? "\"Microsoft Corporation\"" : "null");
    EXPECT_EQ(At(RecordOf(dir, LinkWithTrackerNode({0x02, 0x15, 0x5D, 0x01, 0x6D, 0x02})), "/extra_data/0/mac_vendor"),
              "null");
}

}  // namespace
}  // namespace inspecttest
