// A serialized property store (the property store block's data, and the
// same format elsewhere): storages of properties, each a typed value, named
// by integer id or, in the string-named format, by name.
#pragma once

#include "linkformat/fieldsink.h"

// Writes `storages`: [{format_id, version, properties: [...]}]. False when the
// bytes end inside a storage or a value (what came before is written).
bool WritePropertyStore(FieldSink& sink, const BoundedBytes& store);
