// The Create verb: builds a link from option words and saves it.
#pragma once

#include "platform/types.h"

HRESULT CreateCommand(const WCHAR* path, unsigned int count, WCHAR** options);
