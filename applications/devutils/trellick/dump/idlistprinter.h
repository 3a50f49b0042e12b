// Prints an item ID list on one line: a label, then one group per item.
#pragma once

#include "linkformat/idlist.h"
#include "platform/shelltypes.h"

// A list read from a file: nothing past its bytes is read, and an item or end
// marker that does not fit is shown as <cut>.
void Dump(const linkformat::IdListView& list, const char* label);

// A list that the platform handed out (items inside their allocation, end
// marker present); null is the desktop.
void Dump(LPCITEMIDLIST list, const char* label);
