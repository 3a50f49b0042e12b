// The fields of a serialized property store, as the walk reads them.
#pragma once

#include "fieldsink.h"

// Writes `storages`: [{format_id, version, properties: [...]}]. False when the
// bytes end inside a storage or a property (what came before is written).
bool WritePropertyStore(FieldSink& sink, const linkformat::BoundedBytes& store);
