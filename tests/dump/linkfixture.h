// Running the Dump verb on byte-built link files, for the dump's tests.
#pragma once

#include <string>
#include <vector>

#include "linkbuild.h"
#include "testsupport.h"

namespace dumptest {

using namespace linkbuild;

struct DumpRun {
    int result;
    std::string raw;    // the raw pass
    std::string shell;  // the shell-object pass, after the empty line; empty when it did not run
    bool shellPassRan;
};

// Writes the bytes to a link file in a fresh folder and runs DumpCommand on it
// in-process (OLE initialised around it); the raw pass is what comes before the
// first empty line.
DumpRun DumpBytes(const Bytes& file);

}  // namespace dumptest
