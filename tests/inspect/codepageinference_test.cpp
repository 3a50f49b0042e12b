// The code page of a link's narrow text, inferred from the texts it also holds
// as Unicode: byte-built names of several scripts beside their twins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codepageinference.h"

namespace {

struct Twin {
    std::string narrow;
    std::u16string twin;
};

struct InferenceCase {
    const char* label;
    std::vector<Twin> pairs;
    UINT codePage;
    bool inferred;
};
void PrintTo(const InferenceCase& c, std::ostream* os) { *os << c.label; }
class CodePageInference : public ::testing::TestWithParam<InferenceCase> {};

TEST_P(CodePageInference, TakesTheFirstCodePageThatEveryPairFits)
{
    const InferenceCase& c = GetParam();
    std::vector<NarrowTextTwin> pairs;
    for (const Twin& pair : c.pairs)
        pairs.push_back({pair.narrow, pair.twin});
    const InferredCodePage result = InferCodePage(pairs);
    EXPECT_EQ(result.codePage, c.codePage);
    EXPECT_EQ(result.inferred, c.inferred);
}

INSTANTIATE_TEST_SUITE_P(
    Links, CodePageInference,
    ::testing::Values(
        InferenceCase{"Japanese in 932", {{"C:\\\x93\xFA\x96\x7B\x8C\xEA\\a.txt", u"C:\\\u65E5\u672C\u8A9E\\a.txt"}}, 932, true},
        InferenceCase{"Chinese in 936",
                      {{"C:\\Program Files\\\xB2\xA5\xB7\xC5\xC6\xF7\\player.exe",
                        u"C:\\Program Files\\\u64AD\u653E\u5668\\player.exe"}},
                      936, true},
        InferenceCase{"Russian in 1251", {{"\xCF\xF0\xE8\xE2\xE5\xF2.doc", u"\u041F\u0440\u0438\u0432\u0435\u0442.doc"}}, 1251, true},
        InferenceCase{"Czech in 1250", {{"P\xF8\xEDli\x9A", u"P\u0159\u00EDli\u0161"}}, 1250, true},
        InferenceCase{"Latin text in 1252", {{"caf\xE9", u"caf\u00E9"}}, 1252, true},
        // é is 0xE9 in 1250 too: the Czech name decides.
        InferenceCase{"two pairs that one code page fits", {{"caf\xE9", u"caf\u00E9"}, {"P\xF8\xEDli\x9A", u"P\u0159\u00EDli\u0161"}}, 1250, true},
        InferenceCase{"an upper-case short name", {{"\xCF\xD0\xC8.TXT", u"\u043F\u0440\u0438.txt"}}, 1251, true},
        InferenceCase{"'?' for a character the code page lacks", {{"\xCF\xF0\xE8?", u"\u041F\u0440\u0438\u4E2D"}}, 1251, true},
        InferenceCase{"no twins", {}, 1252, false},
        InferenceCase{"ASCII twins", {{"C:\\Windows\\notepad.exe", u"C:\\Windows\\notepad.exe"}}, 1252, false},
        InferenceCase{"an 8.3 alias", {{"PRIVET~1.DOC", u"\u041F\u0440\u0438\u0432\u0435\u0442.doc"}}, 1252, false},
        InferenceCase{"a short name that spells nothing", {{"A_B.TXT", u"a+b.txt"}}, 1252, false},
        InferenceCase{"only characters the code page lacks", {{"??????.txt", u"\u041F\u0440\u0438\u0432\u0435\u0442.txt"}}, 1252, false},
        InferenceCase{"an empty narrow text", {{"", u"\u041F"}}, 1252, false},
        InferenceCase{"pairs that no code page fits together",
                      {{"\x93\xFA\x96\x7B", u"\u65E5\u672C"}, {"\xCF\xF0\xE8", u"\u041F\u0440\u0438"}}, 1252, false}));

}  // namespace
