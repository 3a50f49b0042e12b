// The program's entry: verbs, usage text, the RemoveDatablock verb, error lines.
#pragma once

#include "platform/types.h"

int wmain(int argc, WCHAR** argv);
int ErrMsg(int code);
HRESULT RemoveDatablockCommand(const WCHAR* path, unsigned int count, WCHAR** names);
