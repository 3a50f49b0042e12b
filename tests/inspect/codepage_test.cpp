// The code page of a link's narrow text in its record: inferred from the texts
// the link also holds as Unicode, or named by --codepage, and every narrow text
// of the record decoded in it. Byte-built links of several scripts.

#include "inspectlinks.h"

namespace {

using namespace inspecttest;

struct CodePageCase {
    std::string name;
    std::vector<std::string> options;
    LinkSpec link;
    std::vector<std::pair<std::string, std::string>> expected;  // JSON pointer, compact JSON text
};
void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class CodePageTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, DecodesTheNarrowTextInIt)
{
    testsupport::TempDir dir;
    const fs::path path = dir / "link.lnk";
    testsupport::WriteBytes(path, GetParam().link.Build());
    std::vector<std::string> args = {"Inspect"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(path.string());
    const testsupport::RunResult run = testsupport::RunTrellick(args);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    for (const auto& [pointer, json] : GetParam().expected)
        EXPECT_EQ(At(run.out, pointer), json) << pointer << "\n" << run.out;
}

// A narrow LinkInfo path beside the ID list that names the same file by its
// long names (the items' own short names are 8.3 aliases, which decide nothing).
LinkSpec LinkInfoBesideItems(const std::string& narrowPath, std::vector<Bytes> items)
{
    LinkSpec spec;
    spec.flags |= 0x1 | 0x2;
    spec.items = std::move(items);
    spec.linkInfo = LocalLinkInfo(narrowPath);
    return spec;
}

// A file entry named narrow, with its long name.
LinkSpec NamedItem(const std::string& shortName, const std::u16string& longName)
{
    LinkSpec spec;
    spec.flags |= 0x1;
    spec.items = {RootItem(), DriveItem('C'), FileEntryItem(0x32, shortName, longName, 9, 0, 0)};
    return spec;
}

LinkSpec Environment(const std::string& ansi, const std::u16string& unicode)
{
    LinkSpec spec;
    spec.flags |= 0x200;
    spec.blocks = {linkbuild::Block(0xA0000001, EnvironmentData(ansi, unicode))};
    return spec;
}

const std::string Japanese = "C:\\\x93\xFA\x96\x7B\x8C\xEA\\a.txt";  // C:\日本語\a.txt
const Bytes JapaneseItems[] = {RootItem(), DriveItem('C'), FileEntryItem(0x31, "65E5~1", u"\u65E5\u672C\u8A9E", 0, 0, 0),
                               FileEntryItem(0x32, "A.TXT", u"a.txt", 9, 0, 0)};
const std::string Chinese = "\xB2\xA5\xB7\xC5\xC6\xF7";  // 播放器

// A narrow LinkInfo path without a twin.
LinkSpec ChineseLinkInfo()
{
    LinkSpec spec;
    spec.flags |= 0x2;
    spec.linkInfo = LocalLinkInfo("C:\\" + Chinese);
    return spec;
}

INSTANTIATE_TEST_SUITE_P(
    Inspect, CodePageTest,
    testing::Values(
        CodePageCase{"JapaneseLinkInfoPath",
                     {},
                     LinkInfoBesideItems(Japanese, {std::begin(JapaneseItems), std::end(JapaneseItems)}),
                     {{"/code_page", R"({"value":932,"source":"inferred"})"},
                      {"/link_info/local_base_path", "\"C:\\\\日本語\\\\a.txt\""},
                      {"/link_info/path", "\"C:\\\\日本語\\\\a.txt\""},
                      {"/target_id_list/items/2/long_name", "\"日本語\""}}},
        CodePageCase{"ChineseItemName",
                     {},
                     NamedItem(Chinese, u"\u64AD\u653E\u5668"),
                     {{"/code_page", R"({"value":936,"source":"inferred"})"},
                      {"/target_id_list/items/2/short_name", "\"播放器\""}}},
        CodePageCase{"RussianEnvironmentBlock",
                     {},
                     Environment("C:\\\xCF\xF0\xE8\xE2\xE5\xF2.exe", u"C:\\\u041F\u0440\u0438\u0432\u0435\u0442.exe"),
                     {{"/code_page", R"({"value":1251,"source":"inferred"})"},
                      {"/extra_data/0/ansi", "\"C:\\\\Привет.exe\""}}},
        CodePageCase{"CzechItemName",
                     {},
                     NamedItem("P\xF8\xEDli\x9A", u"P\u0159\u00EDli\u0161"),
                     {{"/code_page", R"({"value":1250,"source":"inferred"})"},
                      {"/target_id_list/items/2/short_name", "\"Příliš\""}}},
        // Without twins nothing decides: the system's code page.
        CodePageCase{"NoTwins",
                     {},
                     ChineseLinkInfo(),
                     {{"/code_page", R"({"value":1252,"source":"default"})"},
                      {"/link_info/local_base_path", "\"C:\\\\²¥·ÅÆ÷\""}}},
        CodePageCase{"NamedByTheOption",
                     {"--codepage", "936"},
                     ChineseLinkInfo(),
                     {{"/code_page", R"({"value":936,"source":"option"})"},
                      {"/link_info/local_base_path", "\"C:\\\\播放器\""}}},
        // The option wins over the twins.
        CodePageCase{"OptionOverTwins",
                     {"--codepage=1252"},
                     NamedItem(Chinese, u"\u64AD\u653E\u5668"),
                     {{"/code_page", R"({"value":1252,"source":"option"})"},
                      {"/target_id_list/items/2/short_name", "\"²¥·ÅÆ÷\""}}},
        // A string section stored narrow is read in the inferred code page.
        CodePageCase{"NarrowStringSection",
                     {},
                     [] {
                         LinkSpec spec = NamedItem("P\xF8\xEDli\x9A", u"P\u0159\u00EDli\u0161");
                         spec.flags = 0x1 | 0x4;  // a description, without UNICODE
                         spec.terminal = false;
                         spec.trailing = linkbuild::U16(5) + Bytes{0xE8, 'e', 's', 'k', 0xFD} + linkbuild::TerminalBlock();
                         return spec;
                     }(),
                     {{"/code_page", R"({"value":1250,"source":"inferred"})"},
                      {"/strings/description", R"({"value":"český","count":5,"read":5})"}}}),
    testsupport::CaseName());

}  // namespace
