// Turning user words into numbers: the name tables through MapToNumber, and
// StrToNum's number parsing with its overflow and sign rules.
#include <gtest/gtest.h>

#include <string>

#include "vocabulary.h"

namespace {

enum class Lookup { Number, DataBlock, LinkFlag };

struct WordCase {
    std::u16string text;
    Lookup lookup;
    unsigned int expected;
};

std::ostream& operator<<(std::ostream& out, const WordCase& c)
{
    static const char* const names[] = {"StrToNum", "DataBlockNames", "LinkFlagNames"};
    out << names[static_cast<int>(c.lookup)] << "(\"";
    for (char16_t unit : c.text)
        out << (unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '.');
    return out << "\")";
}

unsigned int Evaluate(const WordCase& c)
{
    switch (c.lookup) {
    case Lookup::DataBlock:
        return MapToNumber(c.text.c_str(), DataBlockNames);
    case Lookup::LinkFlag:
        return MapToNumber(c.text.c_str(), LinkFlagNames);
    default:
        return StrToNum(c.text.c_str());
    }
}

class WordToNumber : public testing::TestWithParam<WordCase> {};

TEST_P(WordToNumber, GivesTheExpectedValue)
{
    EXPECT_EQ(Evaluate(GetParam()), GetParam().expected);
}

// 198 blanks, then "10": the narrow copy is cut after the "1", the wide text is not.
const std::u16string LongNumber = std::u16string(198, u' ') + u"10";

INSTANTIATE_TEST_SUITE_P(
    Vocabulary, WordToNumber,
    testing::Values(
        // Names, without regard to case, each in its own table only.
        WordCase{u"sz_link", Lookup::DataBlock, 0xA0000001}, WordCase{u"Sz_Link", Lookup::DataBlock, 0xA0000001},
        WordCase{u"SZ_LINK", Lookup::DataBlock, 0xA0000001}, WordCase{u"sz_icon", Lookup::DataBlock, 0xA0000007},
        WordCase{u"VistaPidl", Lookup::DataBlock, 0xA000000C}, WordCase{u"exp_sz", Lookup::LinkFlag, 0x200},
        WordCase{u"persist_volume_id_relative", Lookup::LinkFlag, 0x08000000},
        WordCase{u"SZ_LINK", Lookup::LinkFlag, 0}, WordCase{u"IDLIST", Lookup::DataBlock, 0},
        WordCase{u"IDLIST ", Lookup::LinkFlag, 0}, WordCase{u" IDLIST", Lookup::LinkFlag, 0},
        WordCase{u"SZ_LINKX", Lookup::DataBlock, 0},
        // Numbers are accepted wherever names are.
        WordCase{u"0xA0000001", Lookup::DataBlock, 0xA0000001}, WordCase{u"0x200", Lookup::LinkFlag, 0x200},
        WordCase{u"2684354567", Lookup::DataBlock, 0xA0000007},
        // A text longer than the narrow buffer is parsed from the wide text.
        WordCase{LongNumber, Lookup::DataBlock, 10}, WordCase{LongNumber, Lookup::Number, 10},
        WordCase{std::u16string(300, u'A'), Lookup::DataBlock, 0},
        // Bases, leading blanks, signs, trailing text.
        WordCase{u"", Lookup::Number, 0}, WordCase{u"0", Lookup::Number, 0}, WordCase{u"12abc", Lookup::Number, 12},
        WordCase{u"010", Lookup::Number, 8}, WordCase{u"08", Lookup::Number, 0}, WordCase{u"0X1f", Lookup::Number, 0x1F},
        WordCase{u"  5", Lookup::Number, 5}, WordCase{u"\t7", Lookup::Number, 7}, WordCase{u"+9", Lookup::Number, 9},
        WordCase{u"abc", Lookup::Number, 0}, WordCase{u"-", Lookup::Number, 0}, WordCase{u"-1", Lookup::Number, 0xFFFFFFFF},
        WordCase{u"-0x10", Lookup::Number, 0xFFFFFFF0},
        // The edges of the signed and unsigned 32-bit ranges.
        WordCase{u"2147483647", Lookup::Number, 0x7FFFFFFF}, WordCase{u"2147483648", Lookup::Number, 0x80000000},
        WordCase{u"4294967295", Lookup::Number, 0xFFFFFFFF}, WordCase{u"4294967296", Lookup::Number, 0xFFFFFFFF},
        WordCase{u"0x123456789", Lookup::Number, 0xFFFFFFFF}, WordCase{u"-2147483648", Lookup::Number, 0x80000000},
        WordCase{u"-2147483649", Lookup::Number, 0x80000000},
        WordCase{u"-99999999999", Lookup::Number, 0x80000000}));

// The dump walks LinkFlagNames as bit 0 to 27, and every name must be found.
TEST(NameTables, LinkFlagRowsRunFromBit0To27AndEachNameIsFound)
{
    for (unsigned int bit = 0; bit < 28; ++bit) {
        const NumberName& row = LinkFlagNames[bit];
        EXPECT_EQ(row.Value, 1u << bit) << row.Name;
        std::u16string lower;
        for (const char* c = row.Name; *c; ++c)
            lower.push_back(static_cast<char16_t>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c));
        EXPECT_EQ(MapToNumber(lower.c_str(), LinkFlagNames), row.Value) << row.Name;
    }
}

}  // namespace
