// The root streams of a compound file, read with the platform's storage.
#pragma once

#include <map>
#include <string>

#include "testsupport.h"

namespace storageread {

// Each stream of the root storage by name; fails the test when the file does
// not open or a stream does not read.
std::map<std::string, testsupport::Bytes> RootStreams(const testsupport::Bytes& file);

}  // namespace storageread
