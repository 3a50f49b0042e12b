// `cmake --install` and the Debian package: they place the program, the
// library, the manual page, the completion and the documents, and the placed
// program runs from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "installtree.h"

namespace {

using installtree::Bash;
using installtree::Quoted;
using testsupport::fs::path;

const std::string BuildDir = TRELLICK_BUILD_DIR;

// Installs the build tree into `root` with the prefix /usr, as a packager does.
void InstallInto(const path& root)
{
    const auto install = Bash("DESTDIR=" + Quoted(root.string()) + " " + Quoted(CMAKE_PROGRAM) + " --install " +
                              Quoted(BuildDir) + " --prefix /usr");
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
}

TEST(Install, PlacesExactlyTheFilesAndTheProgramRunsFromThere)
{
    testsupport::TempDir root;
    InstallInto(root.path());

    EXPECT_EQ(installtree::FilesBelow(root.path()), installtree::ExpectedFiles());
    const path source = TRELLICK_SOURCE_ROOT;
    EXPECT_EQ(testsupport::ReadBytes(root / "usr/share/man/man1/trellick.1"),
              testsupport::ReadBytes(source / "docs/trellick.1"));
    EXPECT_EQ(testsupport::ReadBytes(root / "usr/share/bash-completion/completions/trellick"),
              testsupport::ReadBytes(source / "completion/trellick"));

    const auto installed = installtree::DumpSample(testsupport::TargetCommand((root / "usr/bin/trellick").string()));
    const auto built = installtree::DumpSample({testsupport::TrellickBinary()});
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_EQ(installed.out, built.out);
    EXPECT_NE(installed.out.find("GetPath(00): C:\\Windows\\System32\\cmd.exe\n"), std::string::npos);
}

TEST(Install, TheCompletionPackageLoadsTheInstalledCompletionOnDemand)
{
    const char* loader = "/usr/share/bash-completion/bash_completion";
    if (!testsupport::fs::exists(loader))
        GTEST_SKIP() << "skipped: bash-completion is not installed";
    testsupport::TempDir root;
    InstallInto(root.path());
    // The package finds completions in XDG_DATA_DIRS the first time a command is completed.
    const auto loaded = Bash("XDG_DATA_DIRS=" + Quoted((root / "usr/share").string()) + " && source " + loader +
                             " && _completion_loader trellick; complete -p trellick");
    EXPECT_EQ(loaded.out, "complete -F _trellick trellick\n") << loaded.err;
}

// dpkg-deb's value of one control field of the package; all fields for no name.
std::string Field(const path& package, const std::string& name)
{
    const auto field = Bash("dpkg-deb -f " + Quoted(package.string()) + (name.empty() ? "" : " " + name));
    EXPECT_EQ(field.exitCode, 0) << field.err;
    return field.out;
}

TEST(Package, HoldsTheInstalledFilesWithFilledFieldsAndItsProgramRuns)
{
    testsupport::TempDir work;
    // The package and cpack's staging tree go into the temporary folder, so
    // that runs of both builds never meet.
    const auto made = Bash("cd " + Quoted(BuildDir) + " && " + Quoted(CPACK_PROGRAM) + " -G DEB -B " +
                           Quoted(work.path().string()));
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    // One package, named for its version and the machine's architecture.
    path package;
    for (const auto& entry : testsupport::fs::directory_iterator(work.path()))
        if (entry.path().extension() == ".deb") {
            EXPECT_TRUE(package.empty()) << entry.path();
            package = entry.path();
        }
    ASSERT_TRUE(package.filename().string().starts_with("trellick_" + std::string(TRELLICK_VERSION) + "_"))
        << made.out;

    EXPECT_EQ(Field(package, "Package"), "trellick\n");
    EXPECT_EQ(Field(package, "Version"), std::string(TRELLICK_VERSION) + "\n");
    EXPECT_NE(Field(package, "Maintainer"), "");
    // A one-line synopsis and a paragraph below it.
    const std::string description = Field(package, "Description");
    EXPECT_GT(std::count(description.begin(), description.end(), '\n'), 1) << description;
    // The released program is linked statically, so the package declares no dependency.
    EXPECT_EQ(Field(package, "").find("Depends:"), std::string::npos);

    // dpkg-deb -c lists "mode owner size date time ./path"; its regular files
    // are the installed ones.
    const auto listing = Bash("dpkg-deb -c " + Quoted(package.string()) + " | awk '/^-/ { sub(\"^\\\\./\", \"\", $6); print $6 }' | LC_ALL=C sort");
    ASSERT_EQ(listing.exitCode, 0) << listing.err;
    std::string expected;
    for (const std::string& file : installtree::ExpectedFiles())
        expected += file + "\n";
    EXPECT_EQ(listing.out, expected);

    const path unpacked = work / "unpacked";
    const auto extracted = Bash("dpkg-deb -x " + Quoted(package.string()) + " " + Quoted(unpacked.string()));
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    EXPECT_EQ(installtree::FilesBelow(unpacked), installtree::ExpectedFiles());
    const auto run = installtree::DumpSample(testsupport::TargetCommand((unpacked / "usr/bin/trellick").string()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, installtree::DumpSample({testsupport::TrellickBinary()}).out);
}

}  // namespace
