// The runtime's standard output buffer, for the process entry and the tests
// that read what wprintf wrote.
#pragma once

// Writes what wprintf has buffered to standard output; false when any output
// of the process could not be written.
bool FlushStandardOutput();
