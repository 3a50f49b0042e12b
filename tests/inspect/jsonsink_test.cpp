// The record's JSON writer: commas and colons where JSON puts them at any
// depth, and file text decoded in pieces written as if whole.
#include "jsonsink.h"
#include "testsupport.h"

namespace {

std::string Written(const std::function<void(JsonSink&)>& write)
{
    JsonSink sink;
    sink.BeginRecord();
    write(sink);
    sink.EndRecord();
    return sink.Record();
}

TEST(InspectJsonSink, SeparatesValuesAtEveryDepth)
{
    const std::string record = Written([](JsonSink& sink) {
        sink.BeginObject();
        KeyUnsigned(sink, "a", 18446744073709551615ull);
        KeySigned(sink, "b", -9223372036854775807ll - 1);
        sink.Key("c");
        sink.BeginArray();
        sink.BeginObject();
        sink.EndObject();
        sink.Null();
        sink.BeginArray();
        sink.Bool(true);
        sink.Bool(false);
        sink.EndArray();
        sink.Ascii("q\"b\\s/");
        sink.EndArray();
        sink.Key("d");
        sink.BeginObject();
        KeyText(sink, "e", u"\u00e9\U0001F600\x7F\"");
        sink.EndObject();
        sink.EndObject();
    });
    EXPECT_EQ(record, "{\"a\":18446744073709551615,\"b\":-9223372036854775808,\"c\":[{},null,[true,false],"
                      "\"q\\\"b\\\\s/\"],\"d\":{\"e\":\"\\u00e9\\ud83d\\ude00\\u007f\\\"\"}}\n");
}

// A text longer than a piece, with a surrogate pair where a piece would end,
// a lone high surrogate at the limit, and text ended by its bytes or its NUL.
struct PieceCase {
    std::string name;
    std::u16string text;  // written as UTF-16 little-endian bytes
    std::size_t maxChars;
    std::u16string expected;  // as Text(u16string_view) writes it
};
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class InspectJsonSinkPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(InspectJsonSinkPieces, WriteTextAsIfWhole)
{
    const PieceCase& c = GetParam();
    std::vector<BYTE> bytes;
    for (char16_t unit : c.text) {
        bytes.push_back(static_cast<BYTE>(unit & 0xFF));
        bytes.push_back(static_cast<BYTE>(unit >> 8));
    }
    const linkformat::TextAt at{linkformat::BoundedBytes(bytes.data(), bytes.size()), linkformat::TextEncoding::Utf16};
    EXPECT_EQ(Written([&](JsonSink& sink) { sink.Text(at, c.maxChars); }),
              Written([&](JsonSink& sink) { sink.Text(c.expected); }));
}

const std::u16string Run(16 * 1024 - 1, u'a');
INSTANTIATE_TEST_SUITE_P(
    Pieces, InspectJsonSinkPieces,
    testing::Values(PieceCase{"PairAcrossAPiece", Run + u"\U0001F600b", linkformat::NoCharacterLimit,
                              Run + u"\U0001F600b"},
                    PieceCase{"HighSurrogateAtTheLimit", Run + u"\U0001F600b", Run.size() + 1, Run + u"\xD83D"},
                    PieceCase{"EndsAtItsNul", Run + Run + u"x" + std::u16string(1, u'\0') + u"y",
                              linkformat::NoCharacterLimit, Run + Run + u"x"},
                    PieceCase{"EndsWithItsBytes", u"ab", 5, u"ab"}, PieceCase{"Empty", u"", 5, u""}),
    testsupport::CaseName());

}  // namespace
