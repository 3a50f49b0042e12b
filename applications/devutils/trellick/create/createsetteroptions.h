// Create options that map straight onto a setter of the link object, and the
// switches "/Dump" and "/ForceCreate".
#pragma once

#include "createstate.h"

HRESULT PathOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT IconOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT ArgumentsOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT RelativePathOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT WorkingDirOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT CommentOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT ShowCmdOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT DumpOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT ForceCreateOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
