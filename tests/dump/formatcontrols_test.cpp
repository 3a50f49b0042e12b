// The invisible format and direction controls never reach the output: in the
// strings, the data blocks' texts and the item names of both passes of the
// dump they are escaped with the four digits of their code point.
#include <gtest/gtest.h>

#include <string>

#include "linkfixture.h"

namespace dumptest {
namespace {

constexpr unsigned long IDLIST = 0x1, NAME = 0x4, ARGS = 0x20, UNICODE = 0x80, HAS_EXP_SZ = 0x200;

std::string Utf8(char16_t unit) { return testsupport::U8(std::u16string(1, unit)); }

// A link whose item name, description, arguments and environment path each
// hold `control` between two letters.
Bytes LinkHolding(char16_t control)
{
    const std::string c = Utf8(control);
    const Bytes item = Item(0x36, Zeros(11) + Wide("n" + c + "m"));
    Bytes environment = Sized(Narrow("%A%"), 260) + Sized(Wide("%A%\\e" + c + "f"), 520);
    return Header(IDLIST | NAME | ARGS | UNICODE | HAS_EXP_SZ) + StoredIDList({item}) + WideSection("d" + c + "s") +
           WideSection("a" + c + "r") + Block(0xA0000001, environment) + TerminalBlock();
}

struct ControlCase {
    char16_t control;
    const char* escape;
};

TEST(FormatControls, EscapedInBothPasses)
{
    const ControlCase cases[] = {
        {0x200B, "\\x{200B}"}, {0x200C, "\\x{200C}"}, {0x200D, "\\x{200D}"}, {0x200E, "\\x{200E}"},
        {0x200F, "\\x{200F}"}, {0x202A, "\\x{202A}"}, {0x202B, "\\x{202B}"}, {0x202C, "\\x{202C}"},
        {0x202D, "\\x{202D}"}, {0x202E, "\\x{202E}"}, {0x2066, "\\x{2066}"}, {0x2067, "\\x{2067}"},
        {0x2068, "\\x{2068}"}, {0x2069, "\\x{2069}"}, {0x061C, "\\x{061C}"}, {0x2028, "\\x{2028}"},
        {0x2029, "\\x{2029}"}, {0xFEFF, "\\x{FEFF}"},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.escape);
        const DumpRun run = DumpBytes(LinkHolding(c.control));
        ASSERT_TRUE(run.shellPassRan) << run.raw;
        const std::string e = c.escape;
        for (const std::string& line : {"[36 22b \"n" + e + "m\"]", "NAME=d" + e + "s\n", "ARGS=a" + e + "r\n",
                                        " Wide=%A%\\e" + e + "f\n"})
            EXPECT_NE(run.raw.find(line), std::string::npos) << line << "\n" << run.raw;
        for (const std::string& line : {"[36 22b \"n" + e + "m\"]", "GetDescription: d" + e + "s\n",
                                        "GetArguments: a" + e + "r\n", "GetPath(0x04): %A%\\e" + e + "f\n"})
            EXPECT_NE(run.shell.find(line), std::string::npos) << line << "\n" << run.shell;
        EXPECT_EQ((run.raw + run.shell).find(Utf8(c.control)), std::string::npos);
    }
}

// Characters next to the escaped ones print as they stand, and the C0 and C1
// controls keep their two digits.
TEST(FormatControls, NeighboursAndOtherControls)
{
    const DumpRun run = DumpBytes(Header(NAME | UNICODE) +
                                  WideSection("\u200A\u2010\u2027\u202F\u2065\u206A\uFEFE\u001B\u0085") +
                                  TerminalBlock());
    EXPECT_NE(run.raw.find("NAME=\u200A\u2010\u2027\u202F\u2065\u206A\uFEFE\\x{1B}\\x{85}\n"), std::string::npos)
        << run.raw;
}

}  // namespace
}  // namespace dumptest
