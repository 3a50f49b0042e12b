// The error line: the code as the caller passed it, the platform's message for
// it (or for the Win32 code inside a Win32 HRESULT), one line break.
#include <gtest/gtest.h>

#include "errorline.h"
#include "frontend.h"

namespace {

using testsupport::SystemMessage;

// Runs ErrMsg once per row with standard output captured, then compares the whole printed line
// with one built from that row. A row says how the code must be printed and where the message must
// come from: the code itself, its low 16 bits, or nowhere, when a question mark stands in. The
// message wording is asked of the platform at run time, so the table doesn't depend on it.
struct ErrorCase {
    const char* name;
    int code;
    const char* printedCode;
    enum { OwnMessage, Low16BitsMessage, NoMessage } shows;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.name; }

class ErrorLines : public testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorLines, PrintTheCodeAndOneLineOfMessage)
{
    const ErrorCase& c = GetParam();
    const DWORD code = static_cast<DWORD>(c.code);
    std::string message = "?";
    if (c.shows == ErrorCase::Low16BitsMessage) {
        // If the platform knew the full code, this row would not exercise the fallback. For
        // 0x80070020 the low word is 0x20, so the expected text is the message for 32.
        ASSERT_EQ(SystemMessage(code), "") << "the full code must have no message of its own";
        message = SystemMessage(LOWORD(code));
    } else if (c.shows == ErrorCase::OwnMessage) {
        message = SystemMessage(code);
    }
    ASSERT_FALSE(message.empty()) << "the platform has no message for the code of " << c.name;
    int returned = 0;
    const std::string out = testsupport::CaptureStdout([&] { returned = ErrMsg(c.code); });
    EXPECT_EQ(out, std::string("Error ") + c.printedCode + " " + message + "\n");
    EXPECT_EQ(returned, c.code);
    // The comparison above would pass if both texts held the same carriage return, so it is ruled
    // out separately.
    EXPECT_EQ(out.find('\r'), std::string::npos);
}

constexpr int Hr(unsigned int value) { return static_cast<int>(value); }

// Negative codes print as eight upper-case hex digits, others in decimal. 0x80080057 shares its
// low word, 87, with 0x80070057 but has facility 8, so it gets no borrowed message.
INSTANTIATE_TEST_SUITE_P(
    FrontEnd, ErrorLines,
    testing::Values(ErrorCase{"Win32CodeInDecimal", 87, "87", ErrorCase::OwnMessage},
                    ErrorCase{"SharingViolationInDecimal", 32, "32", ErrorCase::OwnMessage},
                    ErrorCase{"SuccessCodeInDecimal", 1, "1", ErrorCase::OwnMessage},
                    ErrorCase{"FailureInUpperHex", Hr(0x80004005), "0x80004005", ErrorCase::OwnMessage},
                    ErrorCase{"InvalidArgument", Hr(0x80070057), "0x80070057", ErrorCase::Low16BitsMessage},
                    ErrorCase{"Win32HresultFallsBackToItsLow16Bits", Hr(0x80070020), "0x80070020",
                              ErrorCase::Low16BitsMessage},
                    ErrorCase{"UnknownFailureHasQuestionMark", Hr(0xDEADBEEF), "0xDEADBEEF", ErrorCase::NoMessage},
                    ErrorCase{"UnknownWin32HresultHasQuestionMark", Hr(0x8007FFFF), "0x8007FFFF",
                              ErrorCase::NoMessage},
                    ErrorCase{"MinusOneIsEightDigits", -1, "0xFFFFFFFF", ErrorCase::NoMessage},
                    ErrorCase{"UnknownPositiveCodeInDecimal", 305419896, "305419896", ErrorCase::NoMessage},
                    ErrorCase{"NoFallbackOutsideFacilityWin32", Hr(0x80080057), "0x80080057",
                              ErrorCase::NoMessage}));

}  // namespace
