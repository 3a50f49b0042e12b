/*
 * Builds and runs the shell commands of the install tests, and lists files in one form, as paths
 * relative to a root, so that what lies below a folder can be compared with what an install
 * places. Words joined into a script go through Quoted before Bash runs it, as DumpSample does.
 */
#include "installtree.h"

#include <sstream>

namespace installtree {

namespace fs = testsupport::fs;

testsupport::RunResult Bash(const std::string& script)
{
    return testsupport::Run({"/bin/bash", "--norc", "--noprofile", "-c", script});
}

std::string Quoted(const std::string& word)
{
    std::string quoted = "'";
    // Between single quotes only the quote itself is special to bash, so each one closes the
    // string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty word
    // becomes '', still one argument.
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::set<std::string> FilesBelow(const fs::path& root)
{
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), root).string());
    return files;
}

std::set<std::string> ExpectedFiles()
{
    std::set<std::string> files = {
        "usr/bin/trellick",
        "usr/lib/trellick/modules/mervane.so",
        "usr/share/man/man1/trellick.1.gz",
        "usr/share/bash-completion/completions/trellick",
        "usr/share/doc/trellick/README.md",
        "usr/share/doc/trellick/copyright",
        "usr/share/doc/trellick/changelog.gz",
        "usr/share/lintian/overrides/trellick",
    };
    // The pages the README links to go beside it.
    for (const auto& entry : fs::directory_iterator(fs::path(TRELLICK_SOURCE_ROOT) / "docs"))
        if (entry.path().extension() == ".md")
            files.insert("usr/share/doc/trellick/docs/" + entry.path().filename().string());
    return files;
}

testsupport::RunResult DumpSample(const std::vector<std::string>& program)
{
    std::string command;
    for (const std::string& word : program)
        command += Quoted(word) + " ";
    // The sample's path is relative, so the program runs only if the cd succeeds.
    return Bash("cd " + Quoted(TRELLICK_SOURCE_ROOT) + " && " + command + "Dump samples/cmd.lnk");
}

}  // namespace installtree
