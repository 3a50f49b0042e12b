// wprintf's real output path: UTF-8 on standard output through the one buffer.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "msvcrt/standardoutput.h"
#include "platform/msvcrt.h"
#include "testsupport.h"

namespace {

using testsupport::CaptureStdout;

// Prints UTF-16 text with wprintf and compares the bytes captured from standard output with the
// expected UTF-8. Table rows cover the encoding, and the tests after them cover narrow text, the
// returned count, output larger than the buffer, the flush at exit, and the mixing of wprintf with
// _write. They depend on the order in which buffered text and raw bytes come out.
struct OutputCase {
    const char* label;
    std::u16string text;  // printed with %ls
    std::string utf8;
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.label; }

class OutputEncoding : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputEncoding, IsUtf8)
{
    const OutputCase& c = GetParam();
    EXPECT_EQ(CaptureStdout([&] { wprintf(u"%ls", c.text.c_str()); }), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    WideText, OutputEncoding,
    ::testing::Values(OutputCase{"ASCII", u"Dump\n", "Dump\n"},
                      OutputCase{"two-byte", u"caf\u00E9", "caf\xC3\xA9"},
                      OutputCase{"three-byte", u"\u20AC\u4E2D", "\xE2\x82\xAC\xE4\xB8\xAD"},
                      OutputCase{"a surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
                      OutputCase{"a lone low surrogate", std::u16string{u'a', 0xDC80, u'b'}, "a\xEF\xBF\xBD" "b"},
                      OutputCase{"a lone high surrogate", std::u16string{u'a', 0xD800, u'b'}, "a\xEF\xBF\xBD" "b"},
                      OutputCase{"a high surrogate at the end", std::u16string{u'a', 0xD83D}, "a\xEF\xBF\xBD"},
                      OutputCase{"two high surrogates then a low",
                                 std::u16string{0xD83D, 0xD83D, 0xDE00}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
                      // ASCII is taken eight units at a time: one unit of more
                      // bytes among eight, and a pair across two eights.
                      OutputCase{"two-byte among eight", u"abcdefg\u00E9hijklmnop", "abcdefg\xC3\xA9hijklmnop"},
                      OutputCase{"a pair across eights", u"abcdefg\U0001F600abcdefgh",
                                 "abcdefg\xF0\x9F\x98\x80" "abcdefgh"}));

// A surrogate pair split between two runs of one call (two arguments, an
// argument and the format's text) is one character; a high surrogate that a run
// ends with and no low one follows stands alone before the next run's text.
TEST(StandardOutput, SurrogatePairsSplitBetweenRunsAreOneCharacter)
{
    const std::u16string high{0xD83D}, low{0xDE00};
    EXPECT_EQ(CaptureStdout([&] { wprintf(u"%ls%ls", high.c_str(), low.c_str()); }), "\xF0\x9F\x98\x80");
    const std::u16string format = u"%ls" + low + u"!";
    EXPECT_EQ(CaptureStdout([&] { wprintf(format.c_str(), high.c_str()); }), "\xF0\x9F\x98\x80!");
    EXPECT_EQ(CaptureStdout([&] { wprintf(u"%ls%hs", high.c_str(), "ab"); }), "\xEF\xBF\xBD" "ab");
}

// One run of ASCII longer than the output buffer, then text of more bytes a
// character: the buffer fills, is written, and takes the rest in order.
TEST(StandardOutput, ARunLongerThanTheBufferKeepsItsBytes)
{
    const std::u16string ascii(100000, u'a');
    EXPECT_EQ(CaptureStdout([&] { wprintf(u"%ls\u20AC%ls", ascii.c_str(), ascii.c_str()); }),
              std::string(100000, 'a') + "\xE2\x82\xAC" + std::string(100000, 'a'));
}

TEST(StandardOutput, NarrowTextIsDecodedFromWindows1252)
{
    // Precision counts the stored bytes, not the UTF-8 output: %.3hs takes 0x93, x and y, which
    // come out as five bytes.
    EXPECT_EQ(CaptureStdout([] { wprintf(u"%hs|%.3hs", "\x80\x8D\xE9\x9F", "\x93xyz"); }),
              "\xE2\x82\xAC\xC2\x8D\xC3\xA9\xC5\xB8|\xE2\x80\x9Cxy");
}

TEST(StandardOutput, ReturnsTheCharactersPrinted)
{
    int written = 0;
    CaptureStdout([&] { written = wprintf(u"%hs=%d\n", "Size", 788); });
    // "Size=788" is eight characters and the newline makes nine.
    EXPECT_EQ(written, 9);
}

// More than the buffer holds, in many calls and in one: nothing lost, nothing
// doubled, order kept.
TEST(StandardOutput, KeepsEverythingPastTheBufferSize)
{
    std::string expected;
    for (int line = 0; line < 20000; ++line)
        expected += "line " + std::to_string(line) + "\n";
    // Each of these characters takes two bytes in UTF-8, so the single call below produces 400000
    // bytes.
    std::u16string big(200000, u'\u00E9');
    std::string bigUtf8;
    for (int index = 0; index < 200000; ++index)
        bigUtf8 += "\xC3\xA9";
    std::string out = CaptureStdout([&] {
        for (int line = 0; line < 20000; ++line)
            wprintf(u"line %d\n", line);
        wprintf(u"%ls", big.c_str());
    });
    EXPECT_EQ(out, expected + bigUtf8);
}

// Text left in the buffer reaches standard output when the process exits.
TEST(StandardOutput, IsWrittenAtExit)
{
    // fork copies the buffer too; text still waiting in it would be printed by the child into the
    // pipe and spoil the comparison.
    FlushStandardOutput();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        wprintf(u"left in the buffer %hs\n", "at exit");
        // std::exit runs the exit handlers and static destructors. _exit would skip them and lose
        // buffered text.
        std::exit(0);
    }
    // While the parent holds a write end open, read never reports the end of the file and the loop
    // below would hang.
    close(pipeEnds[1]);
    std::string out;
    char chunk[256];
    ssize_t n;
    // Reading to the end comes before waitpid, so the child cannot block on a full pipe while the
    // parent waits for it.
    while ((n = read(pipeEnds[0], chunk, sizeof chunk)) > 0)
        out.append(chunk, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(out, "left in the buffer at exit\n");
}

// Bytes written with _write keep their place among wprintf's output, pass
// unchanged however many they are, and only standard output takes them.
TEST(StandardOutput, RawWritesKeepTheirOrderAndTheirBytes)
{
    const std::string large(200 * 1024, 'x');
    EXPECT_EQ(CaptureStdout([&] {
                  wprintf(u"a");
                  // 0xE9 alone is not valid UTF-8, so its unchanged arrival shows that raw bytes
                  // bypass the encoding. It also has to come after the buffered "a" and before the
                  // "b".
                  EXPECT_EQ(_write(1, "\xE9", 1), 1);
                  wprintf(u"b");
                  EXPECT_EQ(_write(1, large.data(), static_cast<unsigned>(large.size())), static_cast<int>(large.size()));
              }),
              "a\xE9" "b" + large);
    EXPECT_EQ(_write(2, "x", 1), -1);
}

}  // namespace
