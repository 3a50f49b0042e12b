// What the install tests share: shell commands, the files an install places,
// and the program's output for the bundled sample.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "testsupport.h"

namespace installtree {

// Runs a script in a plain bash (no start-up files).
testsupport::RunResult Bash(const std::string& script);


// A word quoted for the shell.
std::string Quoted(const std::string& word);

// The regular files below `root`, as paths relative to it.
std::set<std::string> FilesBelow(const testsupport::fs::path& root);

// The files that an install with the prefix /usr places, relative to the root.
std::set<std::string> ExpectedFiles();

// Runs `program Dump samples/cmd.lnk` from the repository root; `program` is
// a command line (testsupport::TargetCommand for an installed trellick).
testsupport::RunResult DumpSample(const std::vector<std::string>& program);

}  // namespace installtree
