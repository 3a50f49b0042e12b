// The fields of the shell items of an item ID list, by the item's kind:
// root and namespace folders, volumes, file entries (with their extension
// block's long name, times and MFT reference), network locations, control
// panel items; the bytes of any other item as data.
#pragma once

#include <vector>

#include "fieldsink.h"
#include "linkformat/idlist.h"
#include "linkformat/shellitem.h"

// An array of the list's whole items, each with its offset in the file, and
// the item cut by the end of the list's bytes when there is one.
// False when the list is cut.
bool WriteShellItems(FieldSink& sink, const linkformat::IdListView& list);
// The same array, of `list`'s whole items already decoded.
void WriteShellItems(FieldSink& sink, const std::vector<linkformat::ShellItem>& items,
                     const linkformat::IdListView& list);
