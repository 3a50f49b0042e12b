// The host services' one loop that writes a whole buffer: it goes on after a
// short write, and stops at the first failure with its errno and the bytes
// that did reach the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "host/hostcalls.h"
#include "testsupport.h"

namespace {

using testsupport::Bytes;

Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    return bytes;
}

TEST(WriteAll, WritesTheWholeBuffer)
{
    testsupport::TempDir dir;
    const Bytes bytes = Pattern(300000);
    const int file = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    std::size_t written = 0;
    EXPECT_EQ(WriteAll(file, bytes.data(), bytes.size(), &written), 0);
    ::close(file);
    EXPECT_EQ(written, bytes.size());
    EXPECT_TRUE(testsupport::ReadBytes(dir / "out") == bytes);
}

// The kernel takes the bytes below the file size limit in a short write; the
// next write fails with EFBIG. In a child: the limit holds for the process.
TEST(WriteAll, AShortWriteIsFollowedUpAndAFailureEndsIt)
{
    testsupport::TempDir dir;
    const Bytes bytes = Pattern(5000);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int file = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        std::size_t written = 0;
        const int error = WriteAll(file, bytes.data(), bytes.size(), &written);
        _exit(error == EFBIG && written == 1000 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "EFBIG after 1000 bytes written";
    EXPECT_TRUE(testsupport::ReadBytes(dir / "out") == Bytes(bytes.begin(), bytes.begin() + 1000));
}

TEST(WriteAll, AFullDeviceIsNoSpace)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        GTEST_SKIP() << "skipped: no /dev/full on this machine";
    const Bytes bytes = Pattern(10);
    std::size_t written = 99;
    EXPECT_EQ(WriteAll(full, bytes.data(), bytes.size(), &written), ENOSPC);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(WriteAll(full, bytes.data(), 0), 0) << "nothing to write is no failure";
    ::close(full);
}

}  // namespace
