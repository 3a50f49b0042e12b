// The AppID table that the program carries: every row of the data file, looked
// up by the file name's digits in either case.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "linkformat/appids.h"
#include "testsupport.h"

namespace {

using linkformat::AppIdName;

TEST(AppIds, EveryRowOfTheDataFileIsFoundByItsAppId)
{
    std::ifstream data(testsupport::FixturesDir().parent_path().parent_path() / "platform/linkformat/data/appids.tsv");
    ASSERT_TRUE(data);
    std::string line;
    std::set<std::string> ids;
    while (std::getline(data, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        ASSERT_EQ(tab, 16u) << line;
        const std::string id = line.substr(0, tab);
        EXPECT_TRUE(ids.insert(id).second) << "given twice: " << id;
        EXPECT_EQ(AppIdName(id), line.substr(tab + 1)) << id;
    }
    EXPECT_EQ(ids.size(), 714u);
}

TEST(AppIds, TheSamplesAreNamedAndAnythingElseIsNot)
{
    struct Case {
        const char* appId;
        std::optional<std::string_view> name;
    } cases[] = {
        {"1b4dd67f29cb1962", "Windows Explorer Pinned and Recent."},
        {"1B4DD67F29CB1962", "Windows Explorer Pinned and Recent."},
        {"F01b4d95cf55d32a", "Windows Explorer Windows 8.1"},
        {"368d807282ccde9d", std::nullopt},
        {"fb1f39d1f230480a", "Bopup Messenger 5.6.2.9178 (all languages: en;du;fr;ger;rus;es)"},
        {"f1a4c04eebef2906", "[i2p] Robert 0.0.29 Preferences"},
        {"0000000000000000", std::nullopt},
        {"1b4dd67f29cb196", std::nullopt},
        {"1b4dd67f29cb19620", std::nullopt},
        {"1b4dd67f29cb196g", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AppIdName(test.appId), test.name) << test.appId;
}

}  // namespace
