// A finding's detail: one sentence with the file's text quoted exactly, and
// that text written by the record's JSON writer escaped, never replaced.

#include "findingdetail.h"
#include "jsonsink.h"
#include "testsupport.h"

namespace {

// The record {"detail": <text>} as the JSON writer writes it.
template <typename Write>
std::string DetailRecord(Write write)
{
    JsonSink sink;
    sink.BeginRecord();
    sink.BeginObject();
    sink.Key("detail");
    write(sink);
    sink.EndObject();
    sink.EndRecord();
    std::string json = sink.Record();
    json.pop_back();  // the line break
    return json;
}

TEST(InspectFindingDetail, QuotesTheFileTextExactly)
{
    const std::u16string path = u"C:\\BRO\u0160URY\\a\U0001F600b\x7F.exe";
    EXPECT_EQ(DetailSentence({"The icon location", Quoted{path}, "is on a remote share or a URL"}),
              u"The icon location \"" + path + u"\" is on a remote share or a URL.");
    EXPECT_EQ(DetailSentence({"The arguments hold a run of", 16, "white-space characters; the visible text starts at index",
                              17}),
              u"The arguments hold a run of 16 white-space characters; the visible text starts at index 17.");
    EXPECT_EQ(DetailSentence({"The target", Quoted{u"\"x\""}, ", not", Quoted{u""}, "."}),
              u"The target \"\"x\"\", not \"\".");
}

struct EscapeCase {
    std::string name;
    std::u16string text;
    std::string json;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class DetailEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(DetailEscape, WritesEveryCharacterAsAnEscapeOrAscii)
{
    const std::string record = DetailRecord([](JsonSink& sink) { sink.Text(DetailSentence({Quoted{GetParam().text}})); });
    EXPECT_EQ(record, R"({"detail":")" + GetParam().json + R"("})");
}

INSTANTIATE_TEST_SUITE_P(Inspect, DetailEscape,
                         testing::Values(EscapeCase{"Delete", u"a\x7F" u"b", R"(\"a\u007fb\".)"},
                                         EscapeCase{"PastTheBasicPlane", u"a\U0001F600b", R"(\"a\ud83d\ude00b\".)"},
                                         EscapeCase{"LatinLetter", u"BRO\u0160URY", R"(\"BRO\u0160URY\".)"},
                                         EscapeCase{"Controls", u"\t\x1B\x85", R"(\"\u0009\u001b\u0085\".)"},
                                         EscapeCase{"LoneSurrogate", u"a\xD800", R"(\"a\ufffd\".)"}),
                         testsupport::CaseName());

// The program's own words go out as they are; DEL or text past ASCII that
// reaches them is escaped all the same (read as UTF-8, a stray byte as U+FFFD).
TEST(InspectFindingDetail, AsciiWordsWithDeleteAreEscaped)
{
    EXPECT_EQ(DetailRecord([](JsonSink& sink) { sink.Ascii("SW_SHOWNORMAL"); }), R"({"detail":"SW_SHOWNORMAL"})");
    EXPECT_EQ(DetailRecord([](JsonSink& sink) { sink.Ascii("a\x7F\"b"); }), R"({"detail":"a\u007f\"b"})");
    EXPECT_EQ(DetailRecord([](JsonSink& sink) { sink.Ascii("\xC3\xA9\xF0\x9F\x98\x80\xFF"); }),
              R"({"detail":"\u00e9\ud83d\ude00\ufffd"})");
}

}  // namespace
