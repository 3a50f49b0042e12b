// Debian's package checker finds no error and no warning in the package, at
// every level it has, and each tag that the package overrides says why.
#include <gtest/gtest.h>

#include <string>

#include "installtree.h"

namespace {

using installtree::Bash;
using installtree::Quoted;
namespace fs = testsupport::fs;

const fs::path Overrides = fs::path(TRELLICK_SOURCE_ROOT) / "packaging/lintian-overrides";

TEST(Lintian, EveryOverrideHasAReasonAboveIt)
{
    bool reasoned = false;
    for (const std::string& line : testsupport::LinesOf(testsupport::ReadText(Overrides))) {
        if (line.starts_with("#")) {
            reasoned = reasoned || line.size() > 2;
        } else if (!line.empty()) {
            EXPECT_TRUE(reasoned) << "an override without a comment above it: " << line;
            reasoned = false;
        }
    }
}

TEST(Lintian, FindsNoErrorOrWarningInThePackage)
{
    if (TRELLICK_SANITIZE_BUILD)
        GTEST_SKIP() << "skipped: the sanitizer build's package is not the one released; the release build's tests check it";
    if (testsupport::UnderEmulator())
        GTEST_SKIP() << "skipped: a cross build's package is not the one released; the release build's tests check it";
    if (Bash("command -v lintian").exitCode != 0)
        GTEST_SKIP() << "skipped: lintian is not installed (Debian package lintian)";
    testsupport::TempDir work;
    const auto made = Bash("cd " + Quoted(TRELLICK_BUILD_DIR) + " && " + Quoted(CPACK_PROGRAM) + " -G DEB -B " +
                           Quoted(work.path().string()));
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    // Informational and pedantic tags are shown too; only errors and
    // warnings fail, and an override that matches nothing is stale.
    const auto review = Bash("lintian -I -E --pedantic " + Quoted(work.path().string()) + "/*.deb");
    EXPECT_EQ(review.exitCode, 0) << review.out << review.err;
    for (const std::string& line : testsupport::LinesOf(review.out)) {
        EXPECT_FALSE(line.starts_with("E: ") || line.starts_with("W: ")) << line;
        EXPECT_EQ(line.find("unused-override"), std::string::npos) << line;
    }
}

}  // namespace
