// The registry of MAC address blocks, read from CSV text as ieee-data has it.
#include <gtest/gtest.h>

#include <string>

#include "host/macvendors.h"

namespace {

using host::OuiRegistry;

// Each row tries one trait of the text: commas, doubled quotes and a line break inside quotes,
// blanks around a name, a block listed twice, an assignment that is not hex, and a last row that
// ends before its name. The literal is split after \xBC because the d and e of "der" are hex
// digits.
const char* const Registry =
    "Registry,Assignment,Organization Name,Organization Address\r\n"
    "MA-L,001122,\"Acme, \"\"Best\"\" Ltd\",\"1 Road\r\nTown\"\r\n"
    "MA-L,0C0C0C,  Spacey Inc.\t ,somewhere\r\n"
    "MA-L,00AA00,First Owner,a\r\n"
    "MA-L,00AA00,Second Owner,b\r\n"
    "MA-L,020000,Listed But Local,c\r\n"
    "MA-L,3C2AF4,Br\xC3\xBC" "der GmbH,d\r\n"
    "MA-L,nothex,No Block,e\r\n"
    "MA-L,ABCDEF";

struct VendorCase {
    const char* label;
    // The first three bytes are the block that a row's assignment names; the last three do not
    // affect the result.
    BYTE address[6];
    const char16_t* vendor;  // null: none
};
void PrintTo(const VendorCase& c, std::ostream* os) { *os << c.label; }
class RegistryVendor : public ::testing::TestWithParam<VendorCase> {};

TEST_P(RegistryVendor, IsTheRowsOrganisation)
{
    const OuiRegistry registry = OuiRegistry::FromCsv(Registry);
    const VendorCase& c = GetParam();
    // Both sides turn "none" into the same text, which no row uses as a name, so one comparison
    // serves found and missing vendors.
    EXPECT_EQ(registry.Vendor(c.address).value_or(u"<none>"), c.vendor ? c.vendor : u"<none>");
}

// Bit 0x02 of the first byte marks a locally administered address, so 02 00 00 has no vendor
// although a row lists that block.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegistryVendor,
    ::testing::Values(VendorCase{"a quoted name with a comma and quotes", {0x00, 0x11, 0x22, 1, 2, 3}, u"Acme, \"Best\" Ltd"},
                      VendorCase{"the row after a line break in quotes", {0x0C, 0x0C, 0x0C, 0, 0, 0}, u"Spacey Inc."},
                      VendorCase{"the first of two rows", {0x00, 0xAA, 0x00, 9, 9, 9}, u"First Owner"},
                      VendorCase{"a name in UTF-8", {0x3C, 0x2A, 0xF4, 0, 0, 1}, u"Br\u00FCder GmbH"},
                      VendorCase{"a locally administered address", {0x02, 0x00, 0x00, 0, 0, 1}, nullptr},
                      VendorCase{"a block not listed", {0x00, 0x11, 0x23, 1, 2, 3}, nullptr},
                      VendorCase{"a row without a name", {0xAB, 0xCD, 0xEF, 0, 0, 0}, nullptr}));

TEST(OuiRegistryText, FindsItsColumnsByTheHeading)
{
    const OuiRegistry registry = OuiRegistry::FromCsv("Organization Name,Assignment\nSwapped Ltd,00BEEF\n");
    const BYTE address[6] = {0x00, 0xBE, 0xEF, 0, 0, 0};
    EXPECT_EQ(registry.Vendor(address).value_or(u"<none>"), u"Swapped Ltd");
    EXPECT_FALSE(OuiRegistry::FromCsv("").Vendor(address));
    // Without the expected headings no column is guessed, so even a row with a valid block gives
    // nothing.
    EXPECT_FALSE(OuiRegistry::FromCsv("Registry,Block,Name\nMA-L,00BEEF,x\n").Vendor(address));
}

}  // namespace
