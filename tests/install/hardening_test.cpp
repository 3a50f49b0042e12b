// The built program and library carry the hardening that Debian gives its
// packages: they read hostile files.
#include <gtest/gtest.h>

#include <string>

#include "installtree.h"

namespace {

// What readelf (binutils) says of a binary, for the options given.
std::string Readelf(const std::string& options, const std::string& binary)
{
    const auto shown = installtree::Bash("readelf -W " + options + " " + installtree::Quoted(binary));
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    return shown.out;
}

// A cross build's program is a static one where the target's C library has no
// start files for a position-independent one, and it is not what the package
// ships: the host's builds check the hardening.
#define REQUIRE_HOST_BUILD()                                                                    \
    do {                                                                                        \
        if (testsupport::UnderEmulator())                                                       \
            GTEST_SKIP() << "skipped: a cross build's binaries are not the packaged ones; the " \
                            "host's builds check their hardening";                              \
    } while (0)

const std::string Binaries[] = {testsupport::TrellickBinary(), testsupport::MervaneLibrary()};

TEST(Hardening, BothAreBoundAtStartWithAReadOnlyRelocationTableAndHaveTheStackProtector)
{
    REQUIRE_HOST_BUILD();
    for (const std::string& binary : Binaries) {
        SCOPED_TRACE(binary);
        EXPECT_NE(Readelf("-l", binary).find("GNU_RELRO"), std::string::npos);
        EXPECT_NE(Readelf("-d", binary).find("BIND_NOW"), std::string::npos);
        EXPECT_NE(Readelf("-s", binary).find(" __stack_chk_fail"), std::string::npos);
    }
}

TEST(Hardening, TheProgramIsPositionIndependent)
{
    REQUIRE_HOST_BUILD();
    EXPECT_NE(Readelf("-h", testsupport::TrellickBinary()).find("DYN (Position-Independent Executable file)"),
              std::string::npos);
}

TEST(Hardening, BothCallTheCheckedBufferRoutines)
{
    REQUIRE_HOST_BUILD();
    if (TRELLICK_SANITIZE_BUILD)
        GTEST_SKIP() << "skipped: the sanitizer build checks buffers itself and is not fortified";
    EXPECT_NE(Readelf("-s", testsupport::TrellickBinary()).find(" __memcpy_chk"), std::string::npos);
    EXPECT_NE(Readelf("-s", testsupport::MervaneLibrary()).find(" __vsnprintf_chk"), std::string::npos);
}

}  // namespace
