// DbgPrint, the debugger output: printf formatting, one write to standard
// error for each call, long output cut rather than overflowing.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ntdll.h"
#include "testsupport.h"
#include "writecapture.h"

namespace {

struct Print {
    const char* name;
    std::function<ULONG()> call;
    std::vector<std::string> writes;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const Print& value, std::ostream* out) { *out << value.name; }

const Print Prints[] = {
    {"PlainText", [] { return DbgPrint("plain line\n"); }, {"plain line\n"}},
    {"Conversions",
     [] { return DbgPrint("%d|%u|%#x|%X|%s|%c|%5.2f|%%|%-4s|%04d\n", -12, 4000000000u, 255u, 0xABCu, "text", 'q', 3.14159, "ab", 7); },
     {"-12|4000000000|0xff|ABC|text|q| 3.14|%|ab  |0007\n"}},
    {"WithoutNewline", [] { return DbgPrint("no newline %s", "here"); }, {"no newline here"}},
    {"EmptyFormat", [] { return DbgPrint(""); }, {}},
    {"EmptyExpansion", [] { return DbgPrint("%s", ""); }, {}},
};

class DebugPrintOutput : public ::testing::TestWithParam<Print> {};

TEST_P(DebugPrintOutput, IsOneWriteOfTheFormattedText)
{
    WriteCapture err(2);
    const ULONG status = GetParam().call();
    const std::vector<std::string> writes = err.Finish();

    EXPECT_EQ(status, static_cast<ULONG>(STATUS_SUCCESS));
    EXPECT_EQ(writes, GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(Formats, DebugPrintOutput, ::testing::ValuesIn(Prints),
                         testsupport::CaseName());

TEST(DebugPrint, LongOutputIsCutInOneWrite)
{
    const std::string longText(100000, 'x');
    WriteCapture err(2);
    const ULONG status = DbgPrint("%s%s\n", longText.c_str(), longText.c_str());
    const std::vector<std::string> writes = err.Finish();

    EXPECT_EQ(status, static_cast<ULONG>(STATUS_SUCCESS));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FALSE(writes[0].empty());
    EXPECT_LT(writes[0].size(), longText.size());
    EXPECT_EQ(writes[0], std::string(writes[0].size(), 'x')) << "the cut text is not the start of the output";
}

// The print is a side effect for diagnostics: it must not disturb the
// caller's error state, even when standard error cannot be written.
TEST(DebugPrint, KeepsErrnoAndSucceedsWhenStandardErrorIsClosed)
{
    const int savedError = dup(2);
    ASSERT_GE(savedError, 0);
    close(2);
    errno = ENOENT;
    const ULONG status = DbgPrint("lost line %d\n", 1);
    const int errnoAfter = errno;
    dup2(savedError, 2);
    close(savedError);

    EXPECT_EQ(status, static_cast<ULONG>(STATUS_SUCCESS));
    EXPECT_EQ(errnoAfter, ENOENT);
}

}  // namespace
