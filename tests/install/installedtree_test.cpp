// `cmake --install` and the Debian package: they place the program, the
// library, the manual page, the completion and the documents, and the placed
// program runs from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "installtree.h"

namespace {

using installtree::Bash;
using installtree::Quoted;
using testsupport::fs::path;

const std::string BuildDir = TRELLICK_BUILD_DIR;

// The text that a gzip file holds.
std::string Gunzipped(const path& file)
{
    const auto text = Bash("gzip -dc " + Quoted(file.string()));
    EXPECT_EQ(text.exitCode, 0) << text.err;
    return text.out;
}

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
    EXPECT_EQ(Gunzipped(root / "usr/share/man/man1/trellick.1.gz"), testsupport::ReadText(source / "docs/trellick.1"));
    EXPECT_EQ(testsupport::ReadBytes(root / "usr/share/bash-completion/completions/trellick"),
              testsupport::ReadBytes(source / "completion/trellick"));
    // man finds the page in the installed tree.
    const auto page = Bash("MANPATH=" + Quoted((root / "usr/share/man").string()) + " man -P cat trellick");
    EXPECT_EQ(page.exitCode, 0) << page.err;
    EXPECT_NE(page.out.find("inspect, create and edit Windows shell link files"), std::string::npos) << page.out;

    const auto installed = installtree::DumpSample(testsupport::TargetCommand((root / "usr/bin/trellick").string()));
    const auto built = installtree::DumpSample({testsupport::TrellickBinary()});
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_EQ(installed.out, built.out);
    EXPECT_NE(installed.out.find("GetPath(00): C:\\Windows\\System32\\cmd.exe\n"), std::string::npos);
}

TEST(Install, CompressesTheManualPageAndTheChangelogWithoutANameOrATime)
{
    testsupport::TempDir root;
    InstallInto(root.path());
    const path source = TRELLICK_SOURCE_ROOT;
    for (const char* file : {"usr/share/man/man1/trellick.1.gz", "usr/share/doc/trellick/changelog.gz"}) {
        SCOPED_TRACE(file);
        // gzip's header: magic, method, flags, time (4 bytes), extra flags, system.
        const auto bytes = testsupport::ReadBytes(root / file);
        ASSERT_GE(bytes.size(), 10u);
        EXPECT_EQ(bytes[0], 0x1F);
        EXPECT_EQ(bytes[1], 0x8B);
        EXPECT_EQ(bytes[3] & 0x08, 0) << "the file name is stored";
        EXPECT_EQ(bytes[4] | bytes[5] | bytes[6] | bytes[7], 0) << "a time is stored";
        EXPECT_EQ(bytes[8], 2) << "not compressed at the highest level";
    }
    const std::string changelog = Gunzipped(root / "usr/share/doc/trellick/changelog.gz");
    EXPECT_EQ(changelog, testsupport::ReadText(source / "packaging/changelog"));
    EXPECT_TRUE(changelog.starts_with("trellick (" + std::string(TRELLICK_VERSION) + ") ")) << changelog;
}

TEST(Install, TheCopyrightFileNamesTheLicenceAndHoldsItsText)
{
    testsupport::TempDir root;
    InstallInto(root.path());
    const auto copyright = testsupport::LinesOf(testsupport::ReadText(root / "usr/share/doc/trellick/copyright"));
    const auto licence = testsupport::LinesOf(testsupport::ReadText(path(TRELLICK_SOURCE_ROOT) / "LICENSE"));
    ASSERT_FALSE(copyright.empty());
    EXPECT_EQ(copyright[0], "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    for (const char* line : {"Files: *", "Copyright: 2026 The trellick developers", "License: Expat"})
        EXPECT_NE(std::find(copyright.begin(), copyright.end(), line), copyright.end()) << line;
    EXPECT_NE(std::find(licence.begin(), licence.end(), "Copyright (c) 2026 The trellick developers"), licence.end());
    // The last paragraph is the licence's text from its first sentence on,
    // each line indented by one blank and an empty line written as " .".
    const auto permission = std::find_if(licence.begin(), licence.end(),
                                         [](const std::string& line) { return line.starts_with("Permission is"); });
    ASSERT_NE(permission, licence.end());
    std::vector<std::string> expected = {"License: Expat"};
    for (auto line = permission; line != licence.end(); ++line)
        expected.push_back(line->empty() ? " ." : " " + *line);
    ASSERT_GE(copyright.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(copyright.end() - expected.size(), copyright.end()), expected);
}

TEST(Install, TheCopyrightFileNamesTheOriginOfTheAppIdTable)
{
    testsupport::TempDir root;
    InstallInto(root.path());
    const auto copyright = testsupport::LinesOf(testsupport::ReadText(root / "usr/share/doc/trellick/copyright"));
    const auto files = std::find(copyright.begin(), copyright.end(), "Files: platform/linkformat/data/appids.tsv");
    ASSERT_NE(files, copyright.end());
    ASSERT_GE(copyright.end() - files, 5);
    EXPECT_EQ(files[1], "Copyright: 2016 Eric");
    EXPECT_EQ(files[2], "License: Expat");
    EXPECT_TRUE(files[3].starts_with("Comment: ")) << files[3];
    EXPECT_NE((files[3] + files[4]).find("the JumpList project"), std::string::npos) << files[3] << files[4];
    const auto notice = testsupport::LinesOf(
        testsupport::ReadText(path(TRELLICK_SOURCE_ROOT) / "platform/linkformat/data/LICENSE-appids"));
    EXPECT_NE(std::find(notice.begin(), notice.end(), "Copyright (c) 2016 Eric"), notice.end());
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
    // The released program is linked statically, and mervane.so needs the C
    // library alone; the sanitizer build's program needs the sanitizers' too.
    // A cross build's package is for the target, whose C library dpkg names
    // with its architecture beside the build machine's.
    std::string architecture = Field(package, "Architecture");
    architecture.pop_back();
    const std::string libc = testsupport::UnderEmulator() ? "libc6:" + architecture : "libc6";
    const std::string depends = Field(package, "Depends");
    EXPECT_NE(depends.find(libc + " (>= "), std::string::npos) << depends;
    if (!TRELLICK_SANITIZE_BUILD) {
        EXPECT_EQ(depends.find(','), std::string::npos) << depends;
    }
    // The registry of MAC address blocks that Inspect names vendors from.
    EXPECT_EQ(Field(package, "Recommends"), "ieee-data\n");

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
    // The binaries are stripped: no symbol table and no debugging sections.
    for (const char* binary : {"usr/bin/trellick", "usr/lib/trellick/modules/mervane.so"}) {
        const auto sections = Bash("readelf -SW " + Quoted((unpacked / binary).string()));
        EXPECT_EQ(sections.exitCode, 0) << sections.err;
        EXPECT_EQ(sections.out.find(" .symtab "), std::string::npos) << binary;
        EXPECT_EQ(sections.out.find(" .debug_"), std::string::npos) << binary;
    }
    const auto run = installtree::DumpSample(testsupport::TargetCommand((unpacked / "usr/bin/trellick").string()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, installtree::DumpSample({testsupport::TrellickBinary()}).out);
}

}  // namespace
