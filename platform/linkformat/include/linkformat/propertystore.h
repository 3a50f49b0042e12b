// A serialized property store (the property store block's data): storages of
// properties, each a typed value, named by integer id or, in the string-named
// format, by name.
#pragma once

#include "linkformat/fieldsink.h"

namespace linkformat {

// Writes `storages`: [{format_id, version, properties: [...]}]. False when the
// bytes end inside a storage or a property (what came before is written).
bool WritePropertyStore(FieldSink& sink, const BoundedBytes& store);

}  // namespace linkformat
