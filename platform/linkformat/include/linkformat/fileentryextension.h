// The extension block of a file-system shell item (signature 0xBEEF0004):
// creation and access times, the NTFS file reference, the long name.
#pragma once

#include "linkformat/fieldsink.h"

// Writes `created`, `accessed`, `long_name`, `mft_entry`, `mft_sequence` from
// the item's extension block; each null when the item has none or its
// version does not hold it.
void WriteFileEntryExtension(FieldSink& sink, const BoundedBytes& item);
