// The fields of the shell items of an item ID list, by the item's kind:
// root and namespace folders, volumes, file entries (with their extension
// block's long name, times and MFT reference), network locations, control
// panel items; the bytes of any other item as data.
#pragma once

#include "linkformat/fieldsink.h"

// An array of the list's items, each with its offset in the file (the list
// starts at `fileOffset`). It stops at the end marker, or before an item that
// does not fit in the list: false then.
bool WriteShellItems(FieldSink& sink, const BoundedBytes& list, ULONGLONG fileOffset);
