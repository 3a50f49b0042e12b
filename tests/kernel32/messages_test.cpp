// FormatMessageW over the system's message table.

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel32.h"
#include "platform/results.h"

namespace {

// The tests pass no insert arguments, so IGNORE_INSERTS has to go with FROM_SYSTEM: it keeps the
// call from looking for them.
constexpr DWORD SystemFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// Gives an empty string for a code without a message, so a missing text shows up in the callers as
// a failed comparison or size check.
std::u16string Lookup(DWORD code)
{
    WCHAR buffer[400];
    // The length leaves out the terminator, so the string built from it holds the message and its
    // line break and nothing more.
    DWORD length = FormatMessageW(SystemFlags, nullptr, code, 0, buffer, 400, nullptr);
    return length == 0 ? std::u16string() : std::u16string(buffer, length);
}

// The text is kept without its line break; the test adds the \r\n that each message must end with.
struct KnownMessage {
    DWORD code;
    std::u16string text;
};
// Names a failing case by its code, in unsigned decimal: E_FAIL (0x80004005) shows as 2147500037.
void PrintTo(const KnownMessage& m, std::ostream* os) { *os << "code " << m.code; }

class MessageText : public ::testing::TestWithParam<KnownMessage> {};

TEST_P(MessageText, IsTheSystemsWording) { EXPECT_EQ(Lookup(GetParam().code), GetParam().text + u"\r\n"); }

// HRESULT values such as E_FAIL are negative signed numbers, and braces do not allow such a
// constant to narrow to an unsigned DWORD, hence the cast.
INSTANTIATE_TEST_SUITE_P(
    Messages, MessageText,
    ::testing::Values(KnownMessage{0, u"The operation completed successfully."},
                      KnownMessage{2, u"The system cannot find the file specified."},
                      KnownMessage{3, u"The system cannot find the path specified."},
                      KnownMessage{5, u"Access is denied."},
                      KnownMessage{11, u"The file is not in a format that this program recognizes."},
                      KnownMessage{13, u"The data is invalid."},
                      KnownMessage{14, u"Not enough memory resources are available to complete this operation."},
                      KnownMessage{32, u"The process cannot access the file because it is being used by another "
                                       u"process."},
                      KnownMessage{38, u"Reached the end of the file."},
                      KnownMessage{87, u"The parameter is incorrect."},
                      KnownMessage{112, u"There is not enough space on the disk."},
                      KnownMessage{206, u"The filename or extension is too long."},
                      KnownMessage{267, u"The directory name is invalid."},
                      KnownMessage{static_cast<DWORD>(E_FAIL), u"Unspecified error"}));

// Every code the system can produce has a message that ends as the
// platform's do: a period (E_FAIL's text has none) and a line break.
TEST(Messages, EveryCodeInUseHasAFinishedMessage)
{
    // The list is kept by hand: a new code is checked only once it is added here. E_FAIL must stay
    // out, since the loop asks for a period.
    const DWORD codes[] = {ERROR_SUCCESS, ERROR_INVALID_FUNCTION, ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
                           ERROR_TOO_MANY_OPEN_FILES, ERROR_ACCESS_DENIED, ERROR_INVALID_HANDLE,
                           ERROR_NOT_ENOUGH_MEMORY, ERROR_BAD_FORMAT, ERROR_INVALID_DATA, ERROR_OUTOFMEMORY,
                           ERROR_WRITE_PROTECT, ERROR_WRITE_FAULT, ERROR_GEN_FAILURE, ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
                           ERROR_HANDLE_EOF, ERROR_NOT_SUPPORTED, ERROR_FILE_EXISTS, ERROR_INVALID_PARAMETER,
                           ERROR_DISK_FULL, ERROR_INSUFFICIENT_BUFFER, ERROR_NEGATIVE_SEEK, ERROR_INVALID_NAME, ERROR_MOD_NOT_FOUND,
                           ERROR_PROC_NOT_FOUND, ERROR_BAD_PATHNAME, ERROR_BUSY, ERROR_ALREADY_EXISTS,
                           ERROR_FILENAME_EXCED_RANGE, ERROR_FILE_TOO_LARGE, ERROR_DIRECTORY,
                           ERROR_MR_MID_NOT_FOUND, ERROR_IO_DEVICE, ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_FILE_CORRUPT,
                           ERROR_RESOURCE_LANG_NOT_FOUND, ERROR_CANT_RESOLVE_FILENAME,
                           static_cast<DWORD>(E_NOTIMPL), static_cast<DWORD>(E_NOINTERFACE),
                           static_cast<DWORD>(E_POINTER), static_cast<DWORD>(E_ABORT),
                           static_cast<DWORD>(E_UNEXPECTED), static_cast<DWORD>(CLASS_E_NOAGGREGATION),
                           static_cast<DWORD>(REGDB_E_CLASSNOTREG), static_cast<DWORD>(CO_E_NOTINITIALIZED)};
    for (DWORD code : codes) {
        std::u16string text = Lookup(code);
        // Four is one character of text and the three of the ending. This has to be an ASSERT: on
        // a shorter text, size() - 3 below would wrap round and substr would throw.
        ASSERT_GE(text.size(), 4u) << "code " << code;
        EXPECT_EQ(text.substr(text.size() - 3), u".\r\n") << "code " << code;
    }
}

TEST(Messages, UnknownCodesAndWin32HresultsHaveNone)
{
    // The 0x8007 values are Win32 errors wrapped as HRESULTs, with the code in the low 16 bits:
    // 0x80070057 holds 87. Code 87 has a message of its own, but the lookup does not unwrap, so
    // the wrapped form finds none.
    for (DWORD code : {0x12345u, 0x80070002u, 0x80070057u, 0x8007000Eu, 0x80070005u}) {
        // A string that is already terminated: if the call wrote even an empty text, the
        // comparison with "?" below would fail.
        WCHAR buffer[16] = {u'?', 0};
        // Cleared in each round, so that the error read below comes from this call and not from
        // the one before.
        SetLastError(0);
        EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, code, 0, buffer, 16, nullptr), 0u) << code;
        EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
        EXPECT_EQ(std::u16string(buffer), u"?");
    }
}

// The size counts characters and includes the terminator; a message that does
// not fit leaves the buffer as it was.
TEST(Messages, ASmallBufferGetsNothing)
{
    const std::u16string full = u"Access is denied.\r\n";
    WCHAR buffer[64];
    // The message has 19 characters with its line break, so a size of 19 is one short: the
    // terminator needs the twentieth place.
    for (DWORD size : {0u, 1u, static_cast<DWORD>(full.size())}) {
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        SetLastError(0);
        EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, 5, 0, buffer, size, nullptr), 0u) << size;
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(buffer[0], u'#');
    }
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // The smallest size that works is 20, and the result is 19, as the terminator is needed in the
    // buffer but not counted in the length.
    EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, 5, 0, buffer, static_cast<DWORD>(full.size() + 1), nullptr),
              full.size());
    EXPECT_EQ(std::u16string(buffer), full);
    // Index 19 holds the terminator, so index 20 is the first place that the call must leave
    // alone.
    EXPECT_EQ(buffer[full.size() + 1], u'#');
}

TEST(Messages, RefusesWhatItDoesNotKeep)
{
    WCHAR buffer[400];
    // Another language than English.
    EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, 5, 0x0407, buffer, 400, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
    // The language 0x0409 is accepted and finds the message, as the 0 in the other calls does.
    EXPECT_GT(FormatMessageW(SystemFlags, nullptr, 5, 0x0409, buffer, 400, nullptr), 0u);
    // Messages from a string or a module, and an allocated buffer (0x100).
    for (DWORD flags : {FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_IGNORE_INSERTS,
                        FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, SystemFlags | 0x100u}) {
        // The first two flag sets name another source in place of the system's table; the third
        // keeps the right source and adds one flag that is refused.
        EXPECT_EQ(FormatMessageW(flags, nullptr, 5, 0, buffer, 400, nullptr), 0u) << flags;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // A null buffer fails even with a size that would be large enough.
    EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, 5, 0, nullptr, 400, nullptr), 0u);
}

}  // namespace
