// Two clean trees of one commit, in two different folders, give byte for byte
// the same package; the packager's maintainer and home page reach its fields.
#include <gtest/gtest.h>

#include <string>

#include "installtree.h"

namespace {

using installtree::Bash;
using installtree::Quoted;
namespace fs = testsupport::fs;

// The files of the source tree that git knows of or would add, copied into
// `tree`, so that nothing of a build folder comes along.
void CopySourceTree(const fs::path& tree)
{
    const auto copied = Bash("cd " + Quoted(TRELLICK_SOURCE_ROOT) + " && mkdir -p " + Quoted(tree.string()) +
                             " && git ls-files -z -co --exclude-standard | tar --null -T - -cf - | tar -xf - -C " +
                             Quoted(tree.string()));
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
}

// Configures, builds and packages `tree` as a release, with the packager's
// options; the package goes into `tree`/package.
std::string PackageScript(const fs::path& tree)
{
    const std::string build = Quoted((tree / "build").string());
    return Quoted(CMAKE_PROGRAM) + " -S " + Quoted(tree.string()) + " -B " + build +
           " -DCMAKE_BUILD_TYPE=Release -DTRELLICK_TESTS=OFF"
           " '-DTRELLICK_PACKAGE_MAINTAINER=Jane Packager <jane@example.net>'"
           " -DTRELLICK_PACKAGE_HOMEPAGE=https://example.net/trellick >/dev/null && " +
           Quoted(CMAKE_PROGRAM) + " --build " + build + " -j4 >/dev/null && cd " + build + " && " +
           Quoted(CPACK_PROGRAM) + " -G DEB -B " + Quoted((tree / "package").string()) + " >/dev/null";
}

TEST(Reproducible, TwoCleanTreesInTwoFoldersGiveTheSamePackage)
{
    if (TRELLICK_SANITIZE_BUILD || testsupport::UnderEmulator())
        GTEST_SKIP() << "skipped: the package is built as a host release whatever this build is; the release build's "
                        "tests check it";
    if (Bash("git -C " + Quoted(TRELLICK_SOURCE_ROOT) + " rev-parse --git-dir").exitCode != 0)
        GTEST_SKIP() << "skipped: the source is not a git checkout, so its files cannot be told from build output";
    testsupport::TempDir work;
    const fs::path first = work / "first";
    const fs::path second = work / "elsewhere/second-tree";
    CopySourceTree(first);
    CopySourceTree(second);
    // Both at once, so that the test takes the time of one build.
    const auto built = Bash("(" + PackageScript(first) + ") & first=$!; (" + PackageScript(second) +
                            ") & second=$!; wait $first && wait $second");
    ASSERT_EQ(built.exitCode, 0) << built.out << built.err;

    const std::string name = "trellick_" + std::string(TRELLICK_VERSION) + "_";
    const auto sums = Bash("cd " + Quoted(work.path().string()) + " && sha256sum first/package/" + name +
                           "*.deb elsewhere/second-tree/package/" + name + "*.deb | cut -d' ' -f1");
    ASSERT_EQ(sums.exitCode, 0) << sums.err;
    const auto lines = testsupport::LinesOf(sums.out);
    ASSERT_EQ(lines.size(), 2u) << sums.out;
    EXPECT_EQ(lines[0], lines[1]);

    const auto fields = Bash("dpkg-deb -f " + Quoted((first / "package").string()) + "/*.deb Maintainer Homepage");
    EXPECT_EQ(fields.out, "Maintainer: Jane Packager <jane@example.net>\nHomepage: https://example.net/trellick\n")
        << fields.err;
}

}  // namespace
