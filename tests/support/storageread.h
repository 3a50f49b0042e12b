// The root streams of a compound file, read with the platform's storage.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "testsupport.h"

namespace storageread {

// Each stream of the root storage by name; fails the test when the file does
// not open or a stream does not read.
std::map<std::string, testsupport::Bytes> RootStreams(const testsupport::Bytes& file);

// The fixtures' automatic destinations jump lists, in name order.
std::vector<std::filesystem::path> AutomaticDestinations();

// The streams of olecfinfo's listing of the root storage, by name: its
// "  name (size bytes)" lines.
std::map<std::string, unsigned long long> OlecfinfoStreams(const std::string& listing);

}  // namespace storageread
