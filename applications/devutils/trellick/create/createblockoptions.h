// Create options that edit the extra data blocks and the link flags: "/AddExp",
// "/AddExpIcon", "/RemoveExpIcon", "/RemoveDatablock", "/AddSLDF", "/RemoveSLDF".
#pragma once

#include "createstate.h"

HRESULT AddExpOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT AddExpIconOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT RemoveExpIconOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT RemoveDatablockOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT AddSLDFOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT RemoveSLDFOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
