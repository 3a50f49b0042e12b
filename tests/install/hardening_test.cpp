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

const std::string Binaries[] = {testsupport::TrellickBinary(), testsupport::MervaneLibrary()};

TEST(Hardening, BothAreBoundAtStartWithAReadOnlyRelocationTableAndHaveTheStackProtector)
{
    for (const std::string& binary : Binaries) {
        SCOPED_TRACE(binary);
        EXPECT_NE(Readelf("-l", binary).find("GNU_RELRO"), std::string::npos);
        EXPECT_NE(Readelf("-d", binary).find("BIND_NOW"), std::string::npos);
        EXPECT_NE(Readelf("-s", binary).find(" __stack_chk_fail"), std::string::npos);
    }
}

TEST(Hardening, TheProgramIsPositionIndependent)
{
    EXPECT_NE(Readelf("-h", testsupport::TrellickBinary()).find("DYN (Position-Independent Executable file)"),
              std::string::npos);
}

TEST(Hardening, BothCallTheCheckedBufferRoutines)
{
    if (TRELLICK_SANITIZE_BUILD)
        GTEST_SKIP() << "skipped: the sanitizer build checks buffers itself and is not fortified";
    EXPECT_NE(Readelf("-s", testsupport::TrellickBinary()).find(" __memcpy_chk"), std::string::npos);
    EXPECT_NE(Readelf("-s", testsupport::MervaneLibrary()).find(" __vsnprintf_chk"), std::string::npos);
}

}  // namespace
