// Property key names: exactly those of data/property-keys.tsv, null for any
// other key.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "linkformat/nametables.h"

namespace {

// Checks the name lookup from two sides: one test walks the table file and asks for the key of
// each row, the other asks for chosen keys, some of which must give null. Both turn a format id's
// text into a GUID here. The scan fills unsigned variables, as %x requires, and narrows them
// afterwards. Bytes keep the order of the text, so an id ending in A8D0-E1D42DE1D5F3 gives Data4
// A8 D0 E1 D4 2D E1 D5 F3.
GUID ParseGuid(const std::string& text)
{
    GUID guid{};
    unsigned data1 = 0, data2 = 0, data3 = 0, bytes[8] = {};
    const int read = std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &data1, &data2, &data3,
                                 &bytes[0], &bytes[1], &bytes[2], &bytes[3], &bytes[4], &bytes[5], &bytes[6], &bytes[7]);
    // Three numbers and eight bytes make 11. The closing brace comes after the last conversion, so
    // the count does not cover it. Malformed text fails the test, but the GUID is still returned
    // with the unread fields at zero.
    EXPECT_EQ(read, 11) << text;
    guid.Data1 = data1;
    guid.Data2 = static_cast<WORD>(data2);
    guid.Data3 = static_cast<WORD>(data3);
    for (int index = 0; index < 8; ++index)
        guid.Data4[index] = static_cast<BYTE>(bytes[index]);
    return guid;
}

TEST(PropertyKeyNames, EveryKeyOfTheTableHasItsName)
{
    std::ifstream table(std::string(TRELLICK_SOURCE_ROOT) + "data/property-keys.tsv");
    ASSERT_TRUE(table) << "data/property-keys.tsv";
    std::string line;
    std::getline(table, line);
    int keys = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string formatId, id, name;
        std::getline(fields, formatId, '\t');
        std::getline(fields, id, '\t');
        std::getline(fields, name, '\t');
        const char* found = linkformat::PropertyKeyName(ParseGuid(formatId), static_cast<DWORD>(std::stoul(id)));
        EXPECT_STREQ(found, name.c_str()) << formatId << " " << id;
        ++keys;
    }
    // A table without rows would compare nothing and pass if the count were not checked.
    EXPECT_GT(keys, 0);
}

struct KeyCase {
    const char* label;
    const char* formatId;
    DWORD id;
    const char* name;  // null: the table does not hold the key
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.label; }
class PropertyKeyLookup : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PropertyKeyLookup, GivesTheTablesNameOrNull)
{
    const KeyCase& key = GetParam();
    // EXPECT_STREQ takes two null pointers as equal and null against a text as different, so one
    // check serves both kinds of case.
    EXPECT_STREQ(linkformat::PropertyKeyName(ParseGuid(key.formatId), key.id), key.name);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PropertyKeyLookup,
    ::testing::Values(
        KeyCase{"an AppUserModel key", "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}", 5, "System.AppUserModel.ID"},
        KeyCase{"a key of the published list", "{026E516E-B814-414B-83CD-856D6FEF4822}", 9,
                "System.Devices.SchematicName"},
        KeyCase{"the lowest key", "{00000000-0000-0000-0000-000000000000}", 0, "System.Null"},
        KeyCase{"the highest key", "{FFAE9DB7-1C8D-43FF-818C-84403AA3732D}", 100, "System.SourcePackageFamilyName"},
        KeyCase{"an id past the set's last", "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}", 0xFFFFFFFF, nullptr},
        KeyCase{"an undocumented set", "{46588AE2-4CBC-4338-BBFC-139326986DCE}", 4, nullptr},
        KeyCase{"a set that differs in its last byte", "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F4}", 5, nullptr},
        KeyCase{"past the highest key", "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", 0, nullptr}));

}  // namespace
