// Create options that deal with the target as an item ID list: "/Pidl" and
// "/SpecialFolderOffset".
#pragma once

#include "createstate.h"

HRESULT PidlOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
HRESULT SpecialFolderOffsetOption(CreateState& state, WCHAR** options, unsigned int count, unsigned int& position);
