// The program's entry: verbs, usage text, the RemoveDatablock verb, error lines and messages.
#pragma once

#include <string>

#include "platform/types.h"

int wmain(int argc, WCHAR** argv);
int ErrMsg(int code);
// Prints the usage text for a command line that lacks a word; its result, 87.
int UsageError();
// The platform's message for a result, without its line break; "?" when it has none.
std::u16string SystemMessage(int code);
HRESULT RemoveDatablockCommand(const WCHAR* path, unsigned int count, WCHAR** names);

// The process exit status for wmain's result: its low 8 bits, except that a
// nonzero result whose low 8 bits are 0 gives 1, so a failure never exits 0.
int ExitStatus(int result);
