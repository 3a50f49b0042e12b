// The custom destinations view: the real jump lists' categories and links
// (each link read by lnkinfo as a file of its own), and files built byte by
// byte for the cases the samples lack.

#include <gtest/gtest.h>

#include "linkformat/customdestinations.h"
#include "linkformat/linkfile.h"
#include "linkformat/text.h"
#include "viewbytes.h"

namespace {

using namespace viewtest;
using linkformat::CustomDestinationCategory;
using linkformat::CustomDestinationsView;
using linkformat::ReadCustomDestinations;

struct RealCategory {
    std::size_t offset;
    unsigned type;
    std::u16string name;
    std::optional<unsigned> known;
    std::size_t entries;
    std::size_t footer;
};

Bytes Sample(const char* name)
{
    return testsupport::ReadBytes(testsupport::FixturesDir() / "jumplists/Custom" / name);
}

TEST(CustomDestinationsOfRealJumpList, CategoriesEndAtTheirFooters)
{
    struct Case {
        const char* file;
        std::vector<RealCategory> categories;
    } cases[] = {
        {"368d807282ccde9d.customDestinations-ms",
         {{12, 0, u"My Category 1", std::nullopt, 1, 597},
          {601, 1, u"", 1, 0, 609},
          {613, 2, u"", std::nullopt, 1, 1170},
          {1174, 0, u"My Category 2", std::nullopt, 1, 1759},
          {1763, 1, u"", 2, 0, 1771}}},
        {"5afe4de1b92fc382.customDestinations-ms", {{12, 2, u"", std::nullopt, 9, 17257}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        const Bytes file = Sample(test.file);
        const CustomDestinationsView view = ReadCustomDestinations(View(file));
        EXPECT_EQ(view.version, 2u);
        EXPECT_FALSE(view.damage);
        EXPECT_EQ(view.overlayOffset, file.size());
        EXPECT_TRUE(view.overlay.empty());
        ASSERT_EQ(view.categories.size(), test.categories.size());
        for (std::size_t index = 0; index < test.categories.size(); ++index) {
            const CustomDestinationCategory& category = view.categories[index];
            const RealCategory& expected = test.categories[index];
            EXPECT_EQ(category.offset, expected.offset);
            EXPECT_EQ(category.type, expected.type);
            EXPECT_EQ(linkformat::DecodeUtf16(category.name), expected.name);
            EXPECT_EQ(category.knownCategory, expected.known);
            EXPECT_EQ(category.entries.size(), expected.entries);
            EXPECT_EQ(category.footerOffset, expected.footer);
            EXPECT_FALSE(category.unmeasurableEntry);
        }
    }
}

TEST(CustomDestinationsOfRealJumpList, EachLinkIsAWholeLinkFileForLnkinfo)
{
    REQUIRE_LNKINFO();
    for (const char* name : {"368d807282ccde9d.customDestinations-ms", "5afe4de1b92fc382.customDestinations-ms"}) {
        const Bytes file = Sample(name);
        const CustomDestinationsView view = ReadCustomDestinations(View(file));
        testsupport::TempDir dir;
        for (const CustomDestinationCategory& category : view.categories) {
            for (const linkformat::CustomDestinationEntry& entry : category.entries) {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(entry.linkOffset));
                EXPECT_EQ(entry.linkOffset, entry.offset + 16);
                EXPECT_TRUE(IsEqualGUID(entry.clsid, CLSID_ShellLink));
                const linkformat::LinkFileSections sections = linkformat::ReadLinkFileSections(entry.link);
                EXPECT_FALSE(sections.damage);
                EXPECT_EQ(sections.overlayOffset, entry.link.size());
                const testsupport::fs::path link = dir.path() / "entry.lnk";
                testsupport::WriteBytes(link, Bytes(entry.link.data(), entry.link.data() + entry.link.size()));
                testsupport::RunResult run = testsupport::Run({testsupport::LnkinfoProgram(), link.string()});
                EXPECT_EQ(run.exitCode, 0) << run.err;
                EXPECT_NE(run.out.find("Windows Shortcut information:"), std::string::npos) << run.out;
            }
        }
    }
}

const Bytes ShellLinkClsid = GuidBytes("00021401-0000-0000-C000-000000000046");
const Bytes Link = Header(0) + TerminalBlock();
const Bytes Footer = U32(0xBABFFBAB);

Bytes FileHeader(unsigned categories) { return U32(2) + U32(categories) + U32(0); }

TEST(CustomDestinationsBuilt, EachWayAWalkEnds)
{
    const Bytes tasks = U32(2) + U32(2) + ShellLinkClsid + Link + ShellLinkClsid + Link + Footer;
    const Bytes custom = U32(0) + WideSection(u"Pinned") + U32(1) + ShellLinkClsid + Link + Footer;
    const Bytes otherClass = U32(2) + U32(2) + ShellLinkClsid + Link +
                             GuidBytes("0A1B2C3D-0000-0000-C000-000000000046") + Zeros(40) + Footer;
    struct Case {
        const char* name;
        Bytes file;
        std::size_t categories;
        std::size_t overlayOffset;
        std::optional<std::size_t> damageOffset;
        std::string damage;
        std::optional<std::size_t> unmeasurable;
    } cases[] = {
        {"whole", FileHeader(2) + custom + tasks, 2, 12 + custom.size() + tasks.size(), std::nullopt, "",
         std::nullopt},
        {"bytes after the last footer", FileHeader(1) + tasks + Narrow("left over", false), 1, 12 + tasks.size(),
         std::nullopt, "", std::nullopt},
        {"an entry of another class", FileHeader(2) + otherClass + tasks, 1, 12, std::nullopt, "",
         12 + 8 + 16 + Link.size()},
        {"no footer", FileHeader(1) + Bytes(tasks.begin(), tasks.end() - 4) + U32(0), 1, 12, 12 + tasks.size() - 4,
         "footer", std::nullopt},
        {"a link cut before its terminal block", FileHeader(1) + U32(2) + U32(1) + ShellLinkClsid + Header(0), 1, 12,
         12 + 8 + 16, "link", std::nullopt},
        {"more categories than the file holds", FileHeader(0xFFFFFFFF) + tasks, 2, 12 + tasks.size(),
         12 + tasks.size(), "category", std::nullopt},
        {"more entries than the category holds", FileHeader(1) + U32(2) + U32(0xFFFFFFFF) + ShellLinkClsid + Link, 1,
         12, 12 + 8 + 16 + Link.size(), "entry", std::nullopt},
        {"a category of an unknown type", FileHeader(1) + U32(7) + Footer, 1, 12, 12, "category type", std::nullopt},
        {"a cut header", Bytes{2, 0, 0, 0, 1}, 0, 0, 0, "header", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const CustomDestinationsView view = ReadCustomDestinations(View(test.file));
        EXPECT_EQ(view.categories.size(), test.categories);
        EXPECT_EQ(view.overlayOffset, test.overlayOffset);
        EXPECT_EQ(view.overlay.size(), test.file.size() - std::min(test.overlayOffset, test.file.size()));
        EXPECT_EQ(view.damage.has_value(), test.damageOffset.has_value());
        if (view.damage && test.damageOffset) {
            EXPECT_EQ(view.damage->offset, *test.damageOffset);
            EXPECT_EQ(view.damage->what, test.damage);
        }
        if (!view.categories.empty()) {
            EXPECT_EQ(view.categories.front().unmeasurableEntry, test.unmeasurable);
        }
    }
}

TEST(CustomDestinationsBuilt, ACustomCategoryHasItsNameAndTheEntriesItsLinks)
{
    const Bytes file = FileHeader(1) + U32(0) + WideSection(u"Pinned") + U32(2) + ShellLinkClsid + Link +
                       ShellLinkClsid + Link + Footer;
    const CustomDestinationsView view = ReadCustomDestinations(View(file));
    ASSERT_EQ(view.categories.size(), 1u);
    const CustomDestinationCategory& category = view.categories[0];
    EXPECT_EQ(category.nameOffset, 18u);
    EXPECT_EQ(linkformat::DecodeUtf16(category.name), u"Pinned");
    ASSERT_EQ(category.entries.size(), 2u);
    EXPECT_EQ(category.entries[0].offset, 18u + 12 + 4);
    EXPECT_EQ(category.entries[1].offset, 18u + 12 + 4 + 16 + Link.size());
    EXPECT_EQ(category.entries[1].link.size(), Link.size());
    EXPECT_EQ(category.footerOffset, file.size() - 4);
}

}  // namespace
