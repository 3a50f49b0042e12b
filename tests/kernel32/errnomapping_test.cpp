// The one table from errno values to Win32 errors.

#include <gtest/gtest.h>

#include <cerrno>

#include "host/errnomapping.h"
#include "platform/kernel32.h"
#include "platform/results.h"

namespace {

TEST(ErrnoMapping, GivesTheMatchingWin32Error)
{
    struct Case {
        int error;
        DWORD code;
    };
    // Several errno values share one Win32 code (EMFILE and ENFILE both give 4), so the mapping
    // cannot be turned round. On Linux EAGAIN and EWOULDBLOCK are the same number, and their rows
    // must agree. Zero stays zero: no error is not turned into a failure.
    const Case cases[] = {
        {ENOENT, 2},   {ENOTDIR, 3},  {EMFILE, 4},    {ENFILE, 4},     {EACCES, 5},        {EPERM, 5},
        {EISDIR, 5},   {ENOMEM, 8},   {EROFS, 19},    {EAGAIN, 32},    {EWOULDBLOCK, 32},  {EBUSY, 170},
        {EEXIST, 80},  {EINVAL, 87},  {ENOSPC, 112},  {EDQUOT, 112},   {ENAMETOOLONG, 206}, {EFBIG, 223},
        {EIO, 1117},   {ELOOP, 1921}, {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32ErrorFromErrno(c.error), c.code) << "errno " << c.error;
}

TEST(ErrnoMapping, AnyOtherErrorIsAFailureWithAMessage)
{
    // Two real errno values that have no row of their own, and two numbers that are no errno at
    // all; a negative one must not upset the lookup.
    for (int error : {ECONNRESET, EXDEV, 9999, -1}) {
        DWORD code = Win32ErrorFromErrno(error);
        EXPECT_EQ(code, ERROR_GEN_FAILURE) << error;
        WCHAR buffer[400];
        // A length above zero means that the fallback code has a text to show.
        EXPECT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                 buffer, 400, nullptr),
                  0u);
    }
}

}  // namespace
